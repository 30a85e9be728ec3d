// The harness's screenshot of a running level, headless: the picture has the window's size, sky
// above and the course below, and the HUD's coin panel where the level lays it out.
#include "platform/render/scene_frame.h"
#include "tests/autopilot.h"
#include "tests/picture.h"

namespace kr::test {
namespace {

using Screenshot = PictureTest;

TEST_F(Screenshot, ARunningLevelShowsSkyCourseAndHud) {
  start("Romania");
  run("frames 30");
  const Picture p = shoot();
  ASSERT_FALSE(p.rgb.empty());
  EXPECT_EQ(p.width, 540);
  EXPECT_EQ(p.height, 960);
  const int w = p.width, h = p.height;
  glm::ivec3 sky = p.at(w / 2, h / 5), course = p.at(w / 2, h * 17 / 20);
  EXPECT_GT(sky.b, sky.r) << "blue sky above";
  EXPECT_GT(course.g, course.r) << "green grass below";
  EXPECT_GT(course.g, course.b);
  glm::ivec3 coin = p.at(45 * w / 1080 + 60 * w / 1080, 120 * h / 1920);  // the coin icon of the HUD
  EXPECT_GT(coin.r, 200);
  EXPECT_GT(coin.g, 150);
  EXPECT_LT(coin.b, 120);
}

// Scenery out of sight is left out before drawing; the picture must not change. Three points of
// the longest course, steered as a player would: the start, the middle of the run, further on.
TEST_F(Screenshot, CullingAlongTheCourseLeavesThePictureAsItWas) {
  start("Nevada");  // the largest level
  int frame = 0;
  float lastZ = -1e9f;
  for (int until : {30, 700, 1500}) {
    for (; frame < until; ++frame) {
      engine().input().heldAxis = autopilotAxis(engine());
      session_->runFrame();
    }
    ASSERT_EQ(sceneName(), "Nevada") << "the run ended before frame " << until;
    float z = object("Player").position().z;
    EXPECT_GT(z, lastZ + 10.0f) << "the ball moved on";
    lastZ = z;
    size_t all = frameOf(*engine().scene(), engine().screen(), nullptr, {false}).meshes.size();
    size_t kept = frameOf(*engine().scene(), engine().screen(), nullptr, {true}).meshes.size();
    EXPECT_LT(kept * 2, all) << "most of the course is out of sight at frame " << until;
    std::vector<uint8_t> culled, whole;
    std::string error;
    session_->cullDrawing = true;
    ASSERT_TRUE(session_->capture(culled, error)) << error;
    session_->cullDrawing = false;
    ASSERT_TRUE(session_->capture(whole, error)) << error;
    session_->cullDrawing = true;
    ASSERT_EQ(culled.size(), whole.size());
    size_t differing = 0;
    for (size_t i = 0; i < culled.size(); ++i) differing += culled[i] != whole[i];
    EXPECT_EQ(differing, 0u) << "at frame " << until << " (ball at z " << z << ")";
  }
}

TEST_F(Screenshot, AnUnwritablePathIsABadCommand) {
  EXPECT_EQ(status("screenshot /nonexistent-folder/shot.png"), 2);
}

}  // namespace
}  // namespace kr::test
