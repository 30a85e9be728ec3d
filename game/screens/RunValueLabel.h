// The run's end screens' value labels, one class registered under each name the scene files use:
// "DeathMenuCoins" shows the run's coins and ends a continue no level start used (the count is
// kept, so a continue after an advert goes on adding to it); "DeathMenuScore" shows how far the
// run got; "EndMenuCoins" shows the coins of the run just finished, once (the count starts again
// from 0 as soon as it is shown). Each acts when its screen opens.
#pragma once
#include <string_view>

#include "platform/core/type_registry.h"

namespace kr::game {

class RunValueLabel : public Behaviour {
 public:
  // Registers the class under `name`, one of the three above, with that label's field.
  static void registerAs(TypeRegistry& types, std::string_view name);
  // The names it is registered under.
  static const std::string_view kNames[3];

  void onActivate() override;

  Label* text = nullptr;
};

}  // namespace kr::game
