// Installs the game into an engine: its behaviour types, its cross-scene state and the names of
// its variables. Every engine that runs the game gets its own; nothing is process-wide.
#pragma once

namespace kr {
class Engine;
class TypeRegistry;
}  // namespace kr

namespace kr::game {

void install(Engine& engine);
// The behaviour types alone (install() calls it).
void registerBehaviours(TypeRegistry& types);

}  // namespace kr::game
