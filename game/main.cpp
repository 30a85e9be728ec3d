// Kickroll: the game binary. The game's behaviours register themselves when the game library is
// linked; the engine does the rest.
#include "platform/app/app.h"

int main(int argc, char** argv) {
  return kr::runApp(argc, argv);
}
