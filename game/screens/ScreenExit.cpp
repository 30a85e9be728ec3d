/*
 * Builds the type entry under a name given by the caller, so one class serves many screens and
 * only their exit rows differ.
 */
#include "game/screens/ScreenExit.h"

#include "game/flow/SceneFader.h"

namespace kr::game {

void ScreenExit::registerAs(TypeRegistry& types, std::string_view name) {
  BehaviourType type;
  type.name = std::string(name);
  type.create = [] { return std::make_unique<ScreenExit>(); };
  TypeBuilder<ScreenExit> t(type);
  t.field("sceneFader", &ScreenExit::sceneFader);
  describeExits(t, name);
  types.add(std::move(type));
}

}  // namespace kr::game
