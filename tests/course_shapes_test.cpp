// The shapes of the road in the real levels: the ball stays on a rise and a dip, follows a bend when
// steered and meets the wall when not, falls off a bridge (whose gorge is drawn as a drop), and
// passes a fork on either side. Each row rides the section of a committed level through the whole
// game, physics and all.
#include <cmath>
#include <fstream>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "game/model/country_table.h"
#include "game/run/PlayerMovement.h"
#include "tests/autopilot.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

// A stretch of the drawn road: its top face's centre, how it runs, and its half width across x.
struct Stretch {
  glm::vec3 top;
  glm::vec3 along;  // unit, forward
  float half;
  float reach;  // along z either side of top.z
  bool turned() const { return std::abs(along.x) > 1e-3f; }
  bool tilted() const { return std::abs(along.y) > 1e-3f; }
  float centreAt(float z) const { return top.x + (z - top.z) * along.x / along.z; }
  float heightAt(float z) const { return top.y + (z - top.z) * along.y / along.z; }
};

std::vector<Stretch> road(Scene& scene) {
  std::vector<Stretch> out;
  Object* ground = scene.find("Ground");
  if (!ground || !ground->mesh) return out;
  for (const SubMesh& p : ground->mesh->pieces) {
    glm::vec3 along = p.rotation * glm::vec3(0, 0, 1);
    glm::vec3 top = ground->transform.position + p.offset + p.rotation * glm::vec3(0, 0.5f * p.size.y, 0);
    out.push_back({top, along, 0.5f * p.size.x / std::cos(std::atan2(along.x, along.z)),
                   0.5f * (p.size.z - 0.3f) * along.z});
  }
  return out;
}

const Stretch* stretchAt(const std::vector<Stretch>& road, float z) {
  for (const Stretch& s : road)
    if (std::abs(z - s.top.z) <= s.reach + 1e-3f) return &s;
  return nullptr;
}

class CourseShapes : public GameTest {
 protected:
  // The level, kicked off: the ball rolls under the player's control.
  void open(const std::string& level) {
    start(level);
    auto* movement = object("Player").find<game::PlayerMovement>();
    ASSERT_NE(movement, nullptr);
    for (int i = 0; i < 600 && !movement->enabled(); ++i) session_->runFrame();
    ASSERT_TRUE(movement->enabled()) << "the kick never started the run";
    road_ = road(*engine().scene());
  }

  // Puts the ball on the road at z and rides with `steer` until it passes `untilZ`, falls or the
  // level ends; `watch` sees every step.
  void ride(float x, float z, float untilZ, const std::function<float(glm::vec3)>& steer,
            const std::function<void(glm::vec3)>& watch) {
    const Stretch* s = stretchAt(road_, z);
    ASSERT_NE(s, nullptr);
    Object& ball = object("Player");
    ball.setPosition({x, s->heightAt(z) + 0.5f, z});
    for (int frame = 0; frame < 60 * 30; ++frame) {
      if (sceneName() != level_) return;  // the level, and the ball with it, is gone
      const glm::vec3 p = ball.body->position();
      watch(p);
      if (p.z > untilZ || p.y < -1.5f) return;
      engine().input().heldAxis = steer(p);
      session_->runFrame();
    }
    FAIL() << "the ride never ended";
  }

  // Steers towards x, as a player keeping to a line would.
  static float towards(float x, glm::vec3 p) { return std::clamp((x - p.x) / 1.5f, -1.0f, 1.0f); }

  bool alive() { return state()["vars"]["PlayerCollision.aux"] == true && sceneName() == level_; }

  std::vector<Stretch> road_;
  std::string level_;
};

TEST_F(CourseShapes, TheBallFollowsARiseAndADip) {
  level_ = "Peru";  // its hill has a dip between two crests
  open(level_);
  float first = 1e9f, last = -1e9f, highest = 0, lowestAfterCrest = 1e9f;
  for (const Stretch& s : road_)
    if (s.tilted()) first = std::min(first, s.top.z - s.reach), last = std::max(last, s.top.z + s.reach);
  ASSERT_LT(first, last) << "no rise in this level";
  float worst = 0, worstZ = 0;
  ride(
      0, first - 8, last + 8, [&](glm::vec3) { return autopilotAxis(engine()); },
      [&](glm::vec3 p) {
        const Stretch* s = stretchAt(road_, p.z);
        if (!s) return;
        const float lift = p.y - 0.5f - s->heightAt(p.z);
        if (std::abs(lift) > worst) worst = std::abs(lift), worstZ = p.z + 1000 * (lift < 0);
        highest = std::max(highest, p.y);
        if (highest > 2.0f) lowestAfterCrest = std::min(lowestAfterCrest, p.y);
      });
  EXPECT_TRUE(alive());
  EXPECT_LT(worst, 0.2f) << "the ball left the road's surface at z " << worstZ << " (" << first << " to "
                         << last << ")";
  EXPECT_GT(highest, 2.0f) << "over the crest";
  EXPECT_LT(lowestAfterCrest, highest - 0.8f) << "down into the dip";
}

// The levels in play order: the build list from the first level on.
std::vector<std::string> levelsInPlayOrder() {
  std::ifstream in(std::string(KICKROLL_SOURCE_ASSETS) + "/scenes/build-list.json");
  auto list = nlohmann::json::parse(in);
  return std::vector<std::string>(list.begin() + game::kFirstLevelBuildIndex, list.end());
}

// The levels with a hill: their ground has stretches with a pitch.
std::vector<std::string> levelsWithHills() {
  std::vector<std::string> out;
  for (const std::string& name : levelsInPlayOrder()) {
    std::ifstream level(std::string(KICKROLL_SOURCE_ASSETS) + "/scenes/" + name + ".json");
    std::stringstream text;
    text << level.rdbuf();
    if (std::regex_search(text.str(), std::regex(R"("rotation":\[-?[1-9][0-9.]*,)"))) out.push_back(name);
  }
  return out;
}

class HillsOf : public CourseShapes, public ::testing::WithParamInterface<std::string> {};

// Over every rise, crest, dip and foot of the level the ball keeps to the road's surface: no seam
// between the ground's triangles lifts it off.
TEST_P(HillsOf, TheBallKeepsToTheSurface) {
  level_ = GetParam();
  open(level_);
  // Each hill: a run of tilted stretches and the crests and dips between them, with plain road
  // either side (ridden from its foot, so that the bot sees the row on a crest in time).
  std::vector<std::pair<float, float>> hills;
  for (const Stretch& s : road_) {
    if (!s.tilted()) continue;
    const float a = s.top.z - s.reach, b = s.top.z + s.reach;
    if (!hills.empty() && a < hills.back().second + 30)
      hills.back().second = std::max(hills.back().second, b);
    else
      hills.push_back({a, b});
  }
  ASSERT_FALSE(hills.empty()) << "no hill in " << level_;
  for (auto [first, last] : hills) {
    SCOPED_TRACE("the hill from z " + std::to_string(first) + " to " + std::to_string(last));
    open(level_);
    float above = 0, aboveZ = 0, below = 0, belowZ = 0;  // the ball's height over the road, at worst
    ride(
        stretchAt(road_, first - 8)->centreAt(first - 8), first - 8, last + 8,
        [&](glm::vec3) { return autopilotAxis(engine()); },
        [&](glm::vec3 p) {
          const Stretch* s = stretchAt(road_, p.z);
          if (!s) return;
          const float lift = p.y - 0.5f - s->heightAt(p.z);
          if (lift > above) above = lift, aboveZ = p.z;
          if (lift < below) below = lift, belowZ = p.z;
        });
    EXPECT_TRUE(alive());
    // A seam between triangles once threw the ball 0.15 up. Where a rise levels out the ball may
    // still sink for a step (one step of fall, 0.03) before the road holds it again.
    EXPECT_LT(above, 0.01f) << "the ball left the road's surface at z " << aboveZ;
    EXPECT_GT(below, -0.04f) << "the ball sank into the road at z " << belowZ;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, HillsOf, ::testing::ValuesIn(levelsWithHills()),
                         [](const auto& info) { return info.param; });

TEST_F(CourseShapes, ABendIsFollowedWhenSteeredAndMeetsTheWallWhenNot) {
  level_ = "Russia";
  for (bool steered : {true, false}) {
    SCOPED_TRACE(steered ? "steered" : "not steered");
    open(level_);
    float first = 1e9f, last = -1e9f;
    for (const Stretch& s : road_)
      if (s.turned() && s.top.z < 400) first = std::min(first, s.top.z), last = std::max(last, s.top.z);
    ASSERT_LT(first, last) << "no bend in this level";
    // Set off on the side the road swings away from: left alone, the ball keeps its line into the wall.
    float swing = 0;
    for (const Stretch& s : road_)
      if (s.turned() && s.top.z < 400 && std::abs(s.top.x) > std::abs(swing)) swing = s.top.x;
    const float startX = stretchAt(road_, first - 10)->centreAt(first - 10) - std::copysign(3.0f, swing);
    float widest = -1e9f, beyond = -1e9f;
    ride(
        startX, first - 10, last + 10,
        [&](glm::vec3 p) { return steered ? towards(stretchAt(road_, p.z)->centreAt(p.z), p) : 0.0f; },
        [&](glm::vec3 p) {
          const Stretch* s = stretchAt(road_, p.z);
          if (!s) return;
          widest = std::max(widest, std::abs(p.x - s->centreAt(p.z)) - s->half);
          beyond = std::max(beyond, std::abs(p.x - s->centreAt(p.z)) - s->half - 0.5f);
        });
    EXPECT_TRUE(alive());
    EXPECT_LE(beyond, 0.05f) << "the ball went through the wall";
    if (steered)
      EXPECT_LT(widest, -2.0f) << "a steered ball keeps well inside the road";
    else
      EXPECT_GT(widest, -0.6f) << "a ball left alone runs into the wall";
  }
}

TEST_F(CourseShapes, ANarrowBridgeKeepsASteadyBallAndDropsOneThatLeavesIt) {
  level_ = "Norway";
  for (float stick : {0.0f, -1.0f}) {
    SCOPED_TRACE(stick);
    open(level_);
    const Stretch* narrow = nullptr;
    for (const Stretch& s : road_)
      if (s.half < 4.0f && s.reach > 20 && (!narrow || s.top.z < narrow->top.z)) narrow = &s;
    ASSERT_NE(narrow, nullptr) << "no bridge in this level";
    const float from = narrow->top.z - narrow->reach + 5, to = narrow->top.z + narrow->reach;
    float lowest = 10;
    ride(
        narrow->centreAt(from), from, to,
        [&](glm::vec3 p) { return stick == 0 ? towards(narrow->centreAt(p.z), p) : stick; },
        [&](glm::vec3 p) { lowest = std::min(lowest, p.y); });
    if (stick == 0) {
      EXPECT_TRUE(alive());
      EXPECT_GT(lowest, 0.4f);
    } else {
      EXPECT_LT(lowest, -1.0f) << "off the edge is a fall";
      for (int i = 0; i < 300 && sceneName() == level_; ++i) session_->runFrame();
      EXPECT_EQ(sceneName(), "DeathMenu");
    }
  }
}

// What a bridge spans is drawn as a drop: the land is cut where the gorge lies, nothing of the
// scenery stands over it, water lies far below, and the deck runs across it.
TEST_F(CourseShapes, EveryBridgeSpansAGorgeWithNoLandOverIt) {
  int gorges = 0;
  for (const std::string& level : levelsInPlayOrder()) {
    SCOPED_TRACE(level);
    start(level);
    Scene& scene = *engine().scene();
    Object* terrain = scene.find("Terrain");
    Object* scenery = scene.find("Scenery");
    ASSERT_TRUE(terrain && terrain->mesh && scenery && scenery->mesh);
    auto covers = [](const Object& o, const SubMesh& piece, float x, float z, float room) {
      const glm::vec3 c = o.transform.position + piece.offset;
      return std::abs(x - c.x) < 0.5f * piece.size.x + room && std::abs(z - c.z) < 0.5f * piece.size.z + room;
    };
    for (auto& o : scene.objects()) {
      if (o->name().rfind("Gorge", 0) != 0 || !o->mesh) continue;
      ++gorges;
      // The water: the gorge's widest plane, far below the land.
      const SubMesh* water = nullptr;
      for (const SubMesh& p : o->mesh->pieces)
        if (p.mesh == MeshKind::Plane && (!water || p.size.x > water->size.x)) water = &p;
      ASSERT_NE(water, nullptr);
      const glm::vec3 at = o->transform.position + water->offset;
      EXPECT_LT(at.y, terrain->transform.position.y - 5) << "the water lies well below the land";
      for (const SubMesh& p : terrain->mesh->pieces)
        EXPECT_FALSE(covers(*terrain, p, at.x, at.z, 0)) << "land drawn over the gorge at z " << at.z;
      for (const SubMesh& p : scenery->mesh->pieces) {
        const glm::vec3 c = scenery->transform.position + p.offset;
        EXPECT_FALSE(covers(*o, *water, c.x, c.z, 0)) << "scenery stands over the gorge at z " << c.z;
      }
      road_ = road(scene);
      const Stretch* deck = stretchAt(road_, at.z);
      ASSERT_NE(deck, nullptr) << "no deck across the gorge at z " << at.z;
      EXPECT_LT(deck->half, 0.25f * water->size.x) << "a narrow deck over a wide gorge";
    }
  }
  EXPECT_GT(gorges, 0) << "no level has a bridge";
}

TEST_F(CourseShapes, AForkIsPassedOnEitherSideOfItsIsland) {
  level_ = "Thailand";
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    open(level_);
    Object* island = engine().scene()->find("Island1");
    ASSERT_NE(island, nullptr);
    glm::vec3 lo, hi;
    island->body->bounds(lo, hi);
    const float lane = island->transform.position.x + side * (hi.x - lo.x + 7.5f) / 2;
    float reached = 0;
    ride(
        island->transform.position.x, lo.z - 40, hi.z + 20, [&](glm::vec3 p) { return towards(lane, p); },
        [&](glm::vec3 p) {
          if (p.z > lo.z && p.z < hi.z)
            reached = std::max(reached, side * (p.x - island->transform.position.x));
        });
    EXPECT_TRUE(alive());
    EXPECT_GT(object("Player").body->position().z, hi.z);
    EXPECT_GT(reached, (hi.x - lo.x) / 2 + 0.5f) << "beside the island, on its own side";
  }
}

}  // namespace
}  // namespace kr::test
