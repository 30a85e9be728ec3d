// Kickroll: the game binary. The engine runs the window or the harness; the game is installed into
// it before the first scene loads.
#include "game/game.h"
#include "platform/app/app.h"

int main(int argc, char** argv) {
  return kr::runApp(argc, argv, kr::game::install);
}
