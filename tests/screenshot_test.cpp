// The harness's screenshot of a running level, headless: the picture has the window's size, sky
// above and the course below, and the HUD's coin panel where the level lays it out.
#include <stb/stb_image.h>

#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using Screenshot = GameTest;

TEST_F(Screenshot, ARunningLevelShowsSkyCourseAndHud) {
  start("Romania");
  std::string file = folder_ + "/shot.png";
  run("frames 30\nscreenshot " + file);
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  auto at = [&](int x, int y) {
    const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 3;
    return glm::ivec3(p[0], p[1], p[2]);
  };
  glm::ivec3 sky = at(w / 2, h / 5), course = at(w / 2, h * 17 / 20);
  EXPECT_GT(sky.b, sky.r) << "blue sky above";
  EXPECT_GT(course.g, course.r) << "green grass below";
  EXPECT_GT(course.g, course.b);
  glm::ivec3 coin = at(45 * w / 1080 + 60 * w / 1080, 120 * h / 1920);  // the coin icon of the HUD
  EXPECT_GT(coin.r, 200);
  EXPECT_GT(coin.g, 150);
  EXPECT_LT(coin.b, 120);
  stbi_image_free(pixels);
}

TEST_F(Screenshot, AnUnwritablePathIsABadCommand) {
  EXPECT_EQ(status("screenshot /nonexistent-folder/shot.png"), 2);
}

}  // namespace
}  // namespace kr::test
