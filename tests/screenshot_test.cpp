// The harness's screenshot of a running level, headless: the picture has the window's size, sky
// above and the course below, and the HUD's coin panel where the level lays it out.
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

TEST_F(Screenshot, AnUnwritablePathIsABadCommand) {
  EXPECT_EQ(status("screenshot /nonexistent-folder/shot.png"), 2);
}

}  // namespace
}  // namespace kr::test
