// The coin button beside a wallet: asks for a coin advert and makes this screen the one to come
// back to; its back button leads to the main menu.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class PlusCoins : public Behaviour {
 public:
  static void describe(TypeBuilder<PlusCoins>& t);

  void Plus();  // Back is a row of the exit table

  SceneFader* sceneFader = nullptr;
};

}  // namespace kr::game
