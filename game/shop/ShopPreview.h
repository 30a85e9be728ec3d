// The shop's preview: a ball drawn in the selected colour and texture with the selected trail
// behind it, and the selected clothes beside it. It follows every press at once, drawing from the
// same looks (a Manager) that the levels use.
#pragma once
#include <array>
#include <string>

#include "platform/core/type_registry.h"

namespace kr::game {

class Manager;

class ShopPreview : public Behaviour {
 public:
  static void describe(TypeBuilder<ShopPreview>& t);
  void update() override;

  // The texture generator draws each ball texture on a lit ball for the shop under the texture's
  // name plus this ("textureWoodBall"), and each clothes texture as a shirt ("clothes02Shirt").
  static constexpr const char* kBallView = "Ball";
  static constexpr const char* kShirtView = "Shirt";

  Manager* manager = nullptr;
  Image* ball = nullptr;
  Image* trail = nullptr;  // a ribbon, tinted in the trail's colour; hidden for no trail
  Image* outfit = nullptr;

 private:
  void apply(const std::array<int, 4>& selection);
  std::array<int, 4> shown_{-1, -1, -1, -1};  // the selection on screen, by category
  bool drawn_ = false;
};

}  // namespace kr::game
