// The program's entry: parses options and runs the window or the headless harness.
#pragma once
#include "platform/app/session.h"

namespace kr {

// Exit statuses: 0 done, 1 no display, 2 a bad option, command or file, 3 no such button or
// handler, 4 a harness wait timed out.
// `game` is installed into the engine before the first scene loads.
int runApp(int argc, char** argv, const GameInstaller& game);

}  // namespace kr
