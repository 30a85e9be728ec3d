// The painted textures: every one the shop and the levels' looks name exists, the ball's textures
// close round the ball without a seam or a pinch at the poles, and the shop's cut-out pictures have
// clear surrounds.
#include <stb/stb_image.h>

#include <cmath>
#include <set>

#include "game/shop/Manager.h"
#include "game/shop/ShopPreview.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class TexturesTest : public GameTest {
 protected:
  std::string file(const std::string& name) {
    return engine().generatedFolder() + "/textures/" + name + ".png";
  }
  bool read(const std::string& name, Picture& out) {
    int channels = 0;
    unsigned char* p = stbi_load(file(name).c_str(), &out.width, &out.height, &channels, 4);
    if (!p) return false;
    out.rgba.assign(p, p + static_cast<size_t>(out.width) * out.height * 4);
    stbi_image_free(p);
    return true;
  }
};

TEST_F(TexturesTest, EveryTextureTheShopAndTheLooksNameIsPainted) {
  run("load ShopScene\nframes 1");
  std::set<std::string> names;
  for (auto& o : engine().scene()->objects()) {
    if (auto* image = o->uiAs<Image>(); image && !image->texture.empty()) names.insert(image->texture);
    if (o->mesh && !o->mesh->texture.empty()) names.insert(o->mesh->texture);
  }
  auto* looks = object("Looks").find<game::Manager>();
  ASSERT_NE(looks, nullptr);
  for (auto& t : looks->playerTextures) names.insert({t, t + game::ShopPreview::kBallView});
  for (auto& t : looks->boyTextures) names.insert({t, t + game::ShopPreview::kShirtView});
  EXPECT_GE(names.size(), 20u) << "the seven ball textures and three clothes, each with its shop picture";
  for (auto& n : names) {
    Picture p;
    EXPECT_TRUE(read(n, p)) << file(n);
  }
}

TEST_F(TexturesTest, TheBallsTexturesCloseRoundTheBall) {
  for (const char* name : {"textureWood", "textureFlower", "textureBlackMarmur", "textureLava",
                           "textureArtificii", "textureSoccerBall"}) {
    SCOPED_TRACE(name);
    Picture p;
    ASSERT_TRUE(read(name, p));
    auto diff = [&](int x1, int y1, int x2, int y2) {
      double d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(p.at(x1, y1)[c] - p.at(x2, y2)[c]);
      return d / 3;
    };
    // Across the seam (last column to first) the picture runs on as it does between neighbours.
    double seam = 0, neighbours = 0;
    for (int y = 0; y < p.height; ++y) {
      seam += diff(p.width - 1, y, 0, y);
      neighbours += diff(0, y, 1, y);
    }
    EXPECT_LT(seam, neighbours * 2 + p.height * 2.0);
    // The top and bottom rows each cover one point of the ball: nearly one colour.
    double spread = 0;
    for (int x = 0; x < p.width; ++x) spread += diff(x, 0, 0, 0) + diff(x, p.height - 1, 0, p.height - 1);
    EXPECT_LT(spread / p.width, 24.0);
  }
}

TEST_F(TexturesTest, TheShopsCutOutsHaveClearSurrounds) {
  for (const char* name :
       {"textureSoccerBallBall", "textureNonBall", "clothes02Shirt", "noTrail", "shadow"}) {
    SCOPED_TRACE(name);
    Picture p;
    ASSERT_TRUE(read(name, p));
    EXPECT_EQ(p.at(0, 0)[3], 0);
    EXPECT_EQ(p.at(p.width - 1, p.height - 1)[3], 0);
    EXPECT_GT(p.at(p.width / 2, p.height / 2)[3], 100);
  }
  // The ribbon fades out at both ends, so a sampler that wraps draws no line at its tail.
  Picture ribbon;
  ASSERT_TRUE(read("trailStripe", ribbon));
  for (int x : {0, ribbon.width - 1}) EXPECT_LT(ribbon.at(x, ribbon.height / 2)[3], 8) << x;
  EXPECT_GT(ribbon.at(ribbon.width * 3 / 4, ribbon.height / 2)[3], 150);
}

}  // namespace
}  // namespace kr::test
