// An offer screen's "yes": asks for a rewarded advert that pays coins; the advert controller acts.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class Yes : public Behaviour {
 public:
  static void describe(TypeBuilder<Yes>& t);

  void yes();
};

}  // namespace kr::game
