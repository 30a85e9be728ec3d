// The program's entry: parses options and runs the window or the headless harness.
#pragma once

namespace kr {

// Exit statuses: 0 done, 1 no display, 2 a bad option, command or file, 3 no such button or
// handler, 4 a harness wait timed out.
int runApp(int argc, char** argv);

}  // namespace kr
