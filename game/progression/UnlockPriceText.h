// A label that names the unlock price: "{price}" in its text stands for it, written when the
// screen opens ("A new country costs {price} coins."), so no scene spells the number itself.
#pragma once
#include <string>

#include "platform/core/type_registry.h"

namespace kr::game {

class UnlockPriceText : public Behaviour {
 public:
  static void describe(TypeBuilder<UnlockPriceText>& t);
  void onActivate() override;

  // Writes `price` wherever "{price}" stands in the label's text.
  static void fill(Label& label, const std::string& price);

  Label* text = nullptr;
};

}  // namespace kr::game
