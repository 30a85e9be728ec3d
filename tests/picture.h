// Screenshots of the running game read back as RGB pixels, for tests that look at the screen as the
// player sees it. `PictureTest` is a GameTest whose `shoot()` takes the current frame through the
// harness's `screenshot`.
#pragma once
#include <stb/stb_image.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/draw/canvas.h"
#include "tests/game_fixture.h"

namespace kr::test {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  // The pixel at (x, y), rows from the top; a point off the picture reads its nearest edge.
  glm::ivec3 at(int x, int y) const {
    x = std::clamp(x, 0, width - 1), y = std::clamp(y, 0, height - 1);
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // Pixels in the box (canvas units of the 1080x1920 design frame, stretched over the picture)
  // that pass `test`.
  int count(UiRect box, const std::function<bool(glm::ivec3)>& test) const {
    int n = 0;
    const float sx = width / kCanvasWidth, sy = height / kCanvasHeight;
    for (int y = static_cast<int>(box.y * sy); y < static_cast<int>((box.y + box.h) * sy); ++y)
      for (int x = static_cast<int>(box.x * sx); x < static_cast<int>((box.x + box.w) * sx); ++x)
        n += test(at(x, y)) ? 1 : 0;
    return n;
  }
};

class PictureTest : public GameTest {
 protected:
  // The current frame, as `screenshot` writes it; an empty picture (and a failed test) when none
  // could be taken.
  Picture shoot() {
    Picture p;
    const std::string file = folder_ + "/shot.png";
    run("screenshot " + file);
    int channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
    EXPECT_NE(pixels, nullptr) << "no picture in " << file;
    if (pixels) p.rgb.assign(pixels, pixels + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(pixels);
    return p;
  }
};

}  // namespace kr::test
