// The death screen's continue: asks for a rewarded advert; the advert controller reloads the level
// at its last checkpoint when the advert has been watched.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class Continue : public Behaviour {
 public:
  static void describe(TypeBuilder<Continue>& t);

  void continueButton();
};

}  // namespace kr::game
