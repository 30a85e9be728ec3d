// The looks a level can wear, in catalogue order: the ball's colours, textures and trail objects,
// and the boy's clothes. PlayerColor and BoyColor pick from them by the stored selection.
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/model/item_catalogue.h"
#include "platform/core/type_registry.h"

namespace kr::game {

class Manager : public Behaviour {
 public:
  static void describe(TypeBuilder<Manager>& t);

  // "the Manager on \"GameManager\"", for log lines.
  std::string describeOwner() const;

  MeshPart* playerMaterial = nullptr;  // the ball
  // Generated texture names; entry 0 is the plain look of the texture Non.
  std::vector<std::string> playerTextures = std::vector<std::string>(countOf(Category::Texture));
  std::vector<glm::vec4> playerColors = std::vector<glm::vec4>(kColourCount, glm::vec4(1.0f));
  // Entry 0 is the object shown for the trail Non: an object without a ribbon.
  std::vector<Object*> playerTrails = std::vector<Object*>(countOf(Category::Trail), nullptr);
  // Every mesh part of the boy that wears his clothes (shirt, shorts, sleeves).
  std::vector<MeshPart*> boyMaterial;
  std::vector<std::string> boyTextures = std::vector<std::string>(countOf(Category::Clothes));
};

}  // namespace kr::game
