// The painted textures: every one the shop and the levels' looks name exists, the ball's textures
// close round the ball without a seam or a pinch at the poles, the shop's cut-out pictures have
// clear surrounds, and a texture may come as JPEG.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "game/shop/Manager.h"
#include "game/shop/ShopPreview.h"
#include "platform/app/texture_file.h"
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

// The page's download carries opaque textures as JPEG in place of their PNG: a name finds its .jpg
// when there is no .png, and a .png, where there is one, is the one read.
TEST(TextureFiles, ANameWithoutItsPngReadsItsJpeg) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kickroll-jpeg-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "textures");
  std::vector<unsigned char> red(8 * 4 * 3);
  for (size_t i = 0; i < red.size(); i += 3) red[i] = 255;
  ASSERT_TRUE(stbi_write_jpg((folder / "textures/plain.jpg").c_str(), 8, 4, 3, red.data(), 90));
  DecodedTexture jpeg = DecodedTexture::named("plain", folder.string());
  jpeg.decode();
  ASSERT_NE(jpeg.pixels, nullptr) << jpeg.why;
  EXPECT_EQ(jpeg.width, 8);
  EXPECT_GT(jpeg.pixels[0], 200);  // red
  EXPECT_LT(jpeg.pixels[1], 60);
  stbi_image_free(jpeg.pixels);

  std::vector<unsigned char> blue(2 * 2 * 3, 0);
  for (size_t i = 2; i < blue.size(); i += 3) blue[i] = 255;
  ASSERT_TRUE(stbi_write_png((folder / "textures/plain.png").c_str(), 2, 2, 3, blue.data(), 6));
  DecodedTexture png = DecodedTexture::named("plain", folder.string());
  png.decode();
  ASSERT_NE(png.pixels, nullptr) << png.why;
  EXPECT_EQ(png.width, 2);
  stbi_image_free(png.pixels);

  DecodedTexture none = DecodedTexture::named("missing", folder.string());
  none.decode();
  EXPECT_EQ(none.pixels, nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kr::test
