// The shop's category tabs: one group of item buttons is shown at a time, so all 32 items fit a
// phone screen. The tab of the shown group is drawn in the active colour.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/type_registry.h"

namespace kr::game {

class ShopTabs : public Behaviour {
 public:
  static void describe(TypeBuilder<ShopTabs>& t);

  // Every visit opens on the colours.
  void onActivate() override;
  // Shows the group of that category, in catalogue order (handlers "ShowColours" ... "ShowClothes").
  void show(int category);

  std::vector<Object*> groups;  // by category
  std::vector<Button*> tabs;    // by category
  glm::vec4 activeColor{1.0f, 0.8f, 0.3f, 1.0f};
  glm::vec4 idleColor{0.2f, 0.3f, 0.45f, 1.0f};
  glm::vec4 activeTextColor{0.1f, 0.12f, 0.2f, 1.0f};
  glm::vec4 idleTextColor{1.0f};
};

}  // namespace kr::game
