// The moving cast's gaits: each kind's named parts move with its speed, stand still when it stands,
// and nothing far from the ball is posed.
#include <map>

#include "platform/core/animator.h"
#include "platform/core/scene.h"
#include "platform/core/scene_loader.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

class GaitsTest : public GameTest {};

// How far the pieces of `part` are from their rest pose: the largest offset change plus the
// largest turn (in radians).
float moved(const MeshPart& now, const MeshPart& rest, const std::string& part) {
  const int index = now.partIndex(part);
  float most = 0;
  for (size_t i = 0; i < now.pieces.size(); ++i) {
    if (now.pieces[i].part != index) continue;
    const glm::quat a = now.pieces[i].rotation, b = rest.pieces[i].rotation;
    const float turn =
        2.0f * glm::length(glm::vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w));  // about the angle
    most = std::max(most, glm::distance(now.pieces[i].offset, rest.pieces[i].offset) + turn);
  }
  return most;
}

TEST_F(GaitsTest, EachKindsPartsMoveWithItsSpeedAndRestWhenItStands) {
  const struct {
    const char* model;
    std::vector<std::string> parts;
  } kinds[] = {
      {"Man", {"legLeft", "legRight", "armLeft", "armRight"}},
      {"Horse", {"legFrontLeft", "legFrontRight", "legBackLeft", "legBackRight"}},
      {"Sheep", {"legFrontLeft", "legBackRight"}},
      {"Lion", {"legFrontRight", "legBackLeft"}},
      {"Elephant", {"legFrontLeft", "legBackLeft", "trunk"}},
      {"Car", {"wheelFrontLeft", "wheelFrontRight", "wheelBackLeft", "wheelBackRight"}},
      {"Bird", {"wingLeft", "wingRight"}},
      {"Penguin", {"head", "feet"}},
  };
  std::string text = R"({"objects": [)";
  for (const auto& k : kinds) {
    for (const char* which : {"Walking", "Standing", "Far"}) {
      const float z = std::string(which) == "Far" ? 600.0f : 10.0f;
      text += std::string(text.back() == '[' ? "" : ",") + R"({"name": ")" + k.model + which +
              R"(", "position": [0, 1, )" + std::to_string(z) + R"(], "mesh": {"model": ")" + k.model +
              R"("}})";
    }
  }
  text += "]}";
  std::unique_ptr<Scene> scene = loadSceneText(engine(), text, "gaits.json", "Gaits", 0);
  ASSERT_TRUE(scene);
  GaitAnimator gaits;
  gaits.collect(*scene);
  EXPECT_EQ(gaits.known(), std::size(kinds) * 3);
  auto find = [&](const std::string& name) -> Object& { return *scene->find(name); };
  std::map<std::string, MeshPart> rest;
  for (auto& o : scene->objects())
    if (o->mesh) rest.emplace(o->name(), *o->mesh);
  // Walking at a slow and at a full pace: every part moves, more at the faster pace.
  for (float speed : {0.4f, 2.0f}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    std::map<std::string, float> most;  // "<object> <part>"
    for (int frame = 0; frame < 90; ++frame) {
      for (const auto& k : kinds)
        for (const char* which : {"Walking", "Far"})
          find(std::string(k.model) + which).transform.position.x += speed / 60.0f;
      gaits.step({0, 0.5f, 0}, 1.0f / 60.0f);
      if (frame > 0) EXPECT_EQ(gaits.posedLastStep(), std::size(kinds)) << "only the near walkers are posed";
      for (const auto& k : kinds)
        for (const char* which : {"Walking", "Standing", "Far"}) {
          const std::string name = std::string(k.model) + which;
          for (const std::string& part : k.parts) {
            float& m = most[name + " " + part];
            m = std::max(m, moved(*find(name).mesh, rest.at(name), part));
          }
        }
    }
    for (const auto& k : kinds)
      for (const std::string& part : k.parts) {
        SCOPED_TRACE(std::string(k.model) + " " + part);
        EXPECT_GT(most[std::string(k.model) + "Walking " + part], speed < 1 ? 0.02f : 0.1f) << "it moves";
        EXPECT_EQ(most[std::string(k.model) + "Standing " + part], 0.0f)
            << "standing, it keeps its rest pose";
        EXPECT_EQ(most[std::string(k.model) + "Far " + part], 0.0f) << "far from the ball, it is left alone";
      }
  }
  // A walker that stops eases back to the pose its model has.
  for (int frame = 0; frame < 120; ++frame) gaits.step({0, 0.5f, 0}, 1.0f / 60.0f);
  for (const auto& [name, pose] : rest)
    for (size_t j = 0; j < pose.pieces.size(); ++j) {
      EXPECT_EQ(find(name).mesh->pieces[j].offset, pose.pieces[j].offset) << name;
      EXPECT_EQ(find(name).mesh->pieces[j].rotation, pose.pieces[j].rotation) << name;
    }
}

}  // namespace
}  // namespace kr::test
