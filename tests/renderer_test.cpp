// The GL renderer against real pixels: an offscreen SDL window (llvmpipe, no X server) gives a
// GL 3.3 core context, and capture() returns what was drawn.
#include "platform/render/renderer.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/render/camera_math.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/instance_batches.h"
#include "platform/render/meshes.h"
#include "platform/render/resolution_controller.h"
#include "platform/render/text_layout.h"
#include "platform/render/trail_geometry.h"
#include "platform/render/ui_geometry.h"

namespace kr {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  Rgb at(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
    return {p[0], p[1], p[2]};
  }
};

bool near(Rgb a, glm::vec3 c, int tol = 3) {
  return std::abs(a.r - int(std::lround(c.r * 255))) <= tol &&
         std::abs(a.g - int(std::lround(c.g * 255))) <= tol &&
         std::abs(a.b - int(std::lround(c.b * 255))) <= tol;
}

::testing::AssertionResult looksLike(Rgb a, glm::vec3 c, int tol = 3) {
  if (near(a, c, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << a.r << "," << a.g << "," << a.b << ") is not (" << std::lround(c.r * 255) << ","
         << std::lround(c.g * 255) << "," << std::lround(c.b * 255) << ") +-" << tol;
}

int luma(Rgb p) {
  return (p.r * 3 + p.g * 6 + p.b) / 10;
}

glm::mat4 box(glm::vec3 at, glm::vec3 size) {
  return glm::scale(glm::translate(glm::mat4(1.0f), at), size);
}

const glm::vec3 kSky{0.30f, 0.55f, 0.80f};

// A frame with one flat sky colour, so backdrop pixels can be compared exactly.
Frame flatSkyFrame() {
  Frame f;
  f.environment.skyTop = kSky;
  f.environment.skyHorizon = kSky;
  f.camera.position = {0, 0, -6};
  f.camera.rotation = glm::quat(1, 0, 0, 0);
  return f;
}

class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("renderer_test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    log_ = new DebugLog;
    log_->setEcho(false);
    renderer_ = makeGlRenderer(*log_).release();
    ASSERT_NE(renderer_, nullptr) << (log_->takeRecent().empty() ? "" : "see log");
  }
  static void TearDownTestSuite() {
    delete renderer_;  // while the context is current
    renderer_ = nullptr;
    delete log_;
    log_ = nullptr;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
  }
  void SetUp() override { ASSERT_NE(renderer_, nullptr); }

  static Image shot(const Frame& f, int w, int h) {
    Image img;
    img.w = w;
    img.h = h;
    img.rgb = renderer_->capture(f, w, h);
    EXPECT_EQ(img.rgb.size(), size_t(w) * size_t(h) * 3);
    if (img.rgb.size() != size_t(w) * size_t(h) * 3) img.rgb.assign(size_t(w) * size_t(h) * 3, 0);
    return img;
  }

  static inline SDL_Window* window_ = nullptr;
  static inline SDL_GLContext context_ = nullptr;
  static inline DebugLog* log_ = nullptr;
  static inline Renderer* renderer_ = nullptr;
};

// --- the CPU side: meshes, culling, batching, geometry -------------------------------------

// Dynamic resolution on a made-up machine: a frame costs `fixed` ms plus `perArea` ms times the
// view's area (scale squared), with a little deterministic jitter. Runs `seconds` of frames at 60 a
// second and says where the scale went.
struct ScaleRun {
  std::vector<float> scales;  // after each frame
  std::vector<double> frames;
  int changes = 0;
  float lowest = 1, last = 1;
  // The 90th percentile of frame times from frame `from` on.
  double p90From(size_t from) const {
    std::vector<double> v(frames.begin() + long(std::min(from, frames.size())), frames.end());
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() * 9 / 10];
  }
};
ScaleRun runScale(render::ResolutionController& c, double fixed, double perArea, double seconds,
                  double spikeEvery = 0, double stretch = 0, ScaleRun run = {}) {
  uint32_t noise = 12345;
  for (int i = 0; i < int(seconds * 60); ++i) {
    noise = noise * 1664525u + 1013904223u;
    double jitter = 1.0 + 0.06 * (double(noise >> 8) / double(1u << 24) - 0.5);
    float s = c.scale();
    double ms = (fixed + perArea * double(s) * double(s) + (s < 1 ? stretch : 0)) * jitter;
    if (spikeEvery > 0 && i % int(spikeEvery) == 0) ms = 50;
    float next = c.frameTook(ms);
    run.frames.push_back(ms);
    run.scales.push_back(next);
    if (next != s) ++run.changes;
    run.lowest = std::min(run.lowest, next);
    run.last = next;
  }
  return run;
}

TEST(DynamicResolution, LowersUnderLoadSettlesWithoutFlippingAndRaisesBackWhenTheLoadGoes) {
  render::ResolutionController::Settings budget;  // 16.7 ms
  struct Case {
    const char* what;
    double fixed, perArea;
    float lowestAtLeast, lowestAtMost, settledAtLeast, settledAtMost;
    int mostChanges;  // in a minute
  } cases[] = {
      {"a light load keeps the full view", 3, 9, 1.0f, 1.0f, 1.0f, 1.0f, 0},
      {"just over the budget at full view comes down a little", 4, 13.7, 0.85f, 0.95f, 0.85f, 0.95f, 10},
      {"a heavy load comes well down and stays there", 4, 24, 0.7f, 0.8f, 0.7f, 0.8f, 12},
      {"more than the view can shed stops at the least scale", 20, 40, 0.5f, 0.5f, 0.5f, 0.5f, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    render::ResolutionController c(budget);
    ScaleRun run = runScale(c, k.fixed, k.perArea, 60);
    EXPECT_GE(run.lowest, k.lowestAtLeast - 1e-4f);
    EXPECT_LE(run.lowest, k.lowestAtMost + 1e-4f);
    EXPECT_GE(run.last, k.settledAtLeast - 1e-4f);
    EXPECT_LE(run.last, k.settledAtMost + 1e-4f);
    // Tries upward are rare and get rarer: no flicker between two scales.
    EXPECT_LE(run.changes, k.mostChanges);
    // Once it has come down (within two seconds), the frames keep to the budget where the view can.
    if (k.fixed < budget.budgetMs) {
      EXPECT_LE(run.p90From(120), budget.budgetMs);
    }
    // Every scale is a whole step in range.
    for (float s : run.scales) {
      EXPECT_GE(s, 0.5f - 1e-4f);
      EXPECT_LE(s, 1.0f + 1e-4f);
      EXPECT_NEAR(std::round(s / 0.05f) * 0.05f, s, 1e-4f);
    }
  }

  // Where stretching a smaller view costs what its pixels save (a software rasteriser), one step
  // down is tried, found useless and taken back for good.
  {
    render::ResolutionController slow(budget);
    ScaleRun run = runScale(slow, 18, 6, 60, 0, 8);
    EXPECT_EQ(run.last, 1.0f);
    EXPECT_EQ(run.changes, 2);
  }

  // Where only half the view pays for its stretching (a software rasteriser), the scales between
  // it and the full view are never drawn: down to half at once, and back in one step.
  {
    render::ResolutionController::Settings gap = budget;
    gap.largestBelowFull = 0.5f;
    struct Case {
      const char* what;
      double stretch;
      float settled;
      int mostChanges;
    } cases[] = {{"half the view pays", 6, 0.5f, 10}, {"nothing smaller pays", 12, 1.0f, 2}};
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      render::ResolutionController c(gap);
      ScaleRun run = runScale(c, 4, 14, 60, 0, k.stretch);  // 18 ms at full view
      EXPECT_EQ(run.last, k.settled);
      EXPECT_LE(run.changes, k.mostChanges);
      for (float s : run.scales) EXPECT_TRUE(s == 0.5f || s == 1.0f) << s;
      if (k.settled < 1.0f) {
        EXPECT_LE(run.p90From(120), budget.budgetMs);
        EXPECT_EQ(runScale(c, 2, 6, 3, 0, k.stretch).last, 1.0f);  // the load goes: full again
      }
    }
  }

  // Under a heavy load, then a light one: back to the full view within two seconds.
  render::ResolutionController c(budget);
  ScaleRun heavy = runScale(c, 4, 24, 10);
  ASSERT_LT(heavy.last, 0.85f);
  ScaleRun light = runScale(c, 2, 6, 2);
  EXPECT_EQ(light.last, 1.0f);
  // It came down no faster than three steps a window of frames: slowly enough never to jump.
  float previous = 1.0f;
  for (float s : heavy.scales) {
    EXPECT_LE(previous - s, 0.15f + 1e-4f);
    previous = s;
  }
}

TEST(DynamicResolution, OneSlowFrameInAWhileChangesNothing) {
  // A hitch a third of a second (a load, a garbage collection) is not a heavy view.
  render::ResolutionController c;
  ScaleRun run = runScale(c, 3, 9, 30, 20);
  EXPECT_EQ(run.changes, 0);
  EXPECT_EQ(run.last, 1.0f);
}

TEST(DynamicResolution, StartsWhereItIsToldOnWholeSteps) {
  // A phone's page starts from a capped pixel density; a light load then raises it to the full view.
  render::ResolutionController c({}, 2.0f / 2.625f);
  EXPECT_FLOAT_EQ(c.scale(), 0.75f);
  ScaleRun run = runScale(c, 2, 6, 3);
  EXPECT_EQ(run.last, 1.0f);
  c.restart(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(c.scale(), 1.0f);
  c.restart(0.1f);
  EXPECT_FLOAT_EQ(c.scale(), 0.5f);
  EXPECT_FLOAT_EQ(c.frameTook(std::numeric_limits<double>::infinity()), 0.5f);
}

TEST(Meshes, EveryKindAndDetailWindsCounterClockwiseFromOutside) {
  for (MeshKind kind :
       {MeshKind::Cube, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Plane, MeshKind::Cone})
    for (int level = 0; level < render::detailLevels(kind); ++level) {
      render::MeshData m = render::makeUnitMesh(kind, level);
      ASSERT_EQ(m.indices.size() % 3, 0u);
      ASSERT_FALSE(m.indices.empty());
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                   &c = m.vertices[m.indices[i + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-7f) continue;
        glm::vec3 n = a.normal + b.normal + c.normal;
        EXPECT_GT(glm::dot(face, n), 0.0f)
            << "kind " << int(kind) << " level " << level << " triangle " << i / 3;
      }
      for (const auto& v : m.vertices) {
        EXPECT_LE(std::abs(v.position.x), 0.5f + 1e-5f);  // all fit the unit cube (culling relies on it)
        EXPECT_LE(std::abs(v.position.y), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(v.position.z), 0.5f + 1e-5f);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      }
    }
}

TEST(Meshes, DetailGrowsWithScreenSize) {
  EXPECT_EQ(render::detailForRadius(MeshKind::Cube, 500), 0);
  EXPECT_EQ(render::detailForRadius(MeshKind::Sphere, 2), 0);
  EXPECT_EQ(render::detailForRadius(MeshKind::Sphere, 5000), render::kDetailLevels - 1);
  int last = 0;
  for (float r = 1; r < 2000; r *= 1.3f) {
    int level = render::detailForRadius(MeshKind::Sphere, r);
    EXPECT_GE(level, last);
    last = level;
  }
}

TEST(Culling, TheFrustumKeepsWhatIsInFrontAndDropsWhatIsBehind) {
  Camera cam;
  cam.position = {0, 0, 0};
  render::CameraMatrices m;
  ASSERT_TRUE(render::cameraMatrices(cam, 100, 100, m));
  render::Frustum f = render::frustumOf(m.viewProjection);
  EXPECT_TRUE(f.mayContainUnitBox(box({0, 0, 10}, {1, 1, 1})));
  EXPECT_FALSE(f.mayContainUnitBox(box({0, 0, -10}, {1, 1, 1})));
  EXPECT_FALSE(f.mayContainUnitBox(box({50, 0, 10}, {1, 1, 1})));
  EXPECT_TRUE(f.mayContainUnitBox(box({6, 0, 10}, {2, 2, 2})));      // straddles the edge
  EXPECT_TRUE(f.mayContainUnitBox(box({0, -1, 200}, {4, 1, 800})));  // a long ground box through the camera
  EXPECT_FALSE(f.mayContainUnitBox(box({0, 0, 700}, {1, 1, 1})));    // past the far plane
}

TEST(Batching, InstancesGroupByKindTextureAndBlendingAndSkipBadOnes) {
  std::vector<MeshDraw> meshes;
  for (int i = 0; i < 800; ++i)
    meshes.push_back({MeshKind::Cube, box({float(i % 10), 0, float(i / 10) + 5}, {1, 1, 1}),
                      i % 2 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1)});
  meshes.push_back({MeshKind::Cube, box({0, 0, 5}, {1, 1, 1}), {0, 0, 1, 0.5f}});
  meshes.push_back({MeshKind::Cube, box({0, 0, 9}, {1, 1, 1}), {0, 0, 1, 0.5f}});
  MeshDraw nan;
  nan.model[0][0] = std::numeric_limits<float>::quiet_NaN();
  meshes.push_back(nan);
  std::vector<render::InstanceData> inst;
  std::vector<render::InstanceBatch> batches;
  render::CullView view;
  size_t culled = render::buildInstanceBatches(meshes, view, nullptr, inst, batches);
  EXPECT_EQ(culled, 0u);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_FALSE(batches[0].transparent);
  EXPECT_EQ(batches[0].count, 800u);
  EXPECT_TRUE(batches[1].transparent);
  EXPECT_EQ(batches[1].count, 2u);
  // Opaque front to back, transparent back to front.
  EXPECT_LE(inst[0].model[3].z, inst[799].model[3].z);
  EXPECT_GT(inst[800].model[3].z, inst[801].model[3].z);
}

TEST(Batching, TheGroundAndTerrainGoLastAmongOpaquesNearestFirst) {
  // A course seen from above its start: a terrain plane under the road, the road's long box, a
  // stripe on the road and a post beside it, handed over in the worst order.
  std::vector<MeshDraw> meshes = {
      {MeshKind::Plane, box({0, -3, 400}, {400, 1, 1000}), {0.3f, 0.4f, 0.2f, 1}},
      {MeshKind::Cube, box({0, -0.5f, 400}, {12, 1, 900}), {0.4f, 0.6f, 0.3f, 1}},
      {MeshKind::Plane, box({0, 0.01f, 10}, {12, 1, 4}), {0.4f, 0.5f, 0.3f, 1}},
      {MeshKind::Cube, box({8, 0.5f, 30}, {1, 1, 1}), {0.8f, 0.2f, 0.2f, 1}},
  };
  render::CullView view;
  view.position = {0, 4, -6};
  std::vector<render::InstanceData> inst;
  std::vector<render::InstanceBatch> batches;
  render::buildInstanceBatches(meshes, view, nullptr, inst, batches);
  ASSERT_EQ(inst.size(), 4u);
  // The post and the stripe first, then the road (nearest to the camera), then the terrain.
  auto at = [&](size_t i) { return glm::vec3(inst[i].model[3]); };
  EXPECT_EQ(at(2), glm::vec3(0, -0.5f, 400));
  EXPECT_EQ(at(3), glm::vec3(0, -3, 400));
  EXPECT_TRUE((at(0) == glm::vec3(8, 0.5f, 30) && at(1) == glm::vec3(0, 0.01f, 10)) ||
              (at(1) == glm::vec3(8, 0.5f, 30) && at(0) == glm::vec3(0, 0.01f, 10)));
  size_t drawn = 0;
  for (const auto& b : batches) {
    EXPECT_EQ(b.first, drawn);
    drawn += b.count;
  }
  EXPECT_EQ(drawn, 4u);
}

TEST(Textures, EachMipLevelAveragesTheBlocksAboveItRoundedToNearest) {
  struct Case {
    int w, h;
    std::vector<uint8_t> in;  // red channel only; green, blue and alpha follow it
    int outW, outH;
    std::vector<uint8_t> out;
  } cases[] = {
      {2, 2, {0, 255, 255, 255}, 1, 1, {191}},  // 765 / 4 = 191.25
      {2, 2, {1, 2, 2, 1}, 1, 1, {2}},          // 1.5 rounds up
      {4, 2, {0, 0, 100, 100, 0, 0, 100, 100}, 2, 1, {0, 100}},
      {3, 1, {10, 20, 90}, 1, 1, {15}},  // an odd last column folds into its neighbour
      {1, 4, {0, 8, 16, 24}, 1, 2, {4, 20}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> rgba, out;
    for (uint8_t v : c.in) rgba.insert(rgba.end(), {v, v, uint8_t(255 - v), 255});
    render::halveImage(rgba, c.w, c.h, out);
    ASSERT_EQ(out.size(), size_t(c.outW * c.outH * 4)) << c.w << "x" << c.h;
    for (size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_EQ(out[i * 4], c.out[i]) << c.w << "x" << c.h << " texel " << i;
      EXPECT_EQ(out[i * 4 + 1], c.out[i]);
      EXPECT_EQ(out[i * 4 + 3], 255);
    }
  }
}

TEST(Text, Utf8DecodesAndBrokenBytesBecomeReplacements) {
  EXPECT_EQ(render::decodeUtf8("Ab"), (std::vector<uint32_t>{'A', 'b'}));
  EXPECT_EQ(render::decodeUtf8("\xC3\xA9"), (std::vector<uint32_t>{0xE9}));
  EXPECT_EQ(render::decodeUtf8("\xE2\x82\xAC!"), (std::vector<uint32_t>{0x20AC, '!'}));
  EXPECT_EQ(render::decodeUtf8("\xFF\xC3"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
  EXPECT_TRUE(render::decodeUtf8("").empty());
}

TEST(Trails, RibbonsFadeFromTheTailAndDropBadPoints) {
  TrailDraw t;
  t.color = {1, 0.5f, 0, 0.8f};
  t.points = {{0, 0, 0}, {0, 0, 1}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {0, 0, 2}};
  std::vector<render::TrailVertex> out;
  render::buildTrails({t}, {0, 5, -5}, out);
  ASSERT_EQ(out.size(), 12u);  // two segments, two triangles each
  float minA = 1, maxA = 0;
  for (const auto& v : out) {
    minA = std::min(minA, v.color.w);
    maxA = std::max(maxA, v.color.w);
  }
  EXPECT_FLOAT_EQ(minA, 0.0f);
  EXPECT_FLOAT_EQ(maxA, 0.8f);
}

TEST(UiBatching, QuadsCirclesAndTextShareOneBatchUntilTheTextureChanges) {
  std::vector<UiDraw> ui(4);
  ui[0].rect = {0, 0, 100, 100};
  ui[1].kind = UiDraw::Kind::Circle;
  ui[1].rect = {0, 0, 100, 100};
  ui[2].rect = {0, 0, 100, 100};
  ui[2].texture = 7;
  ui[3].rect = {0, 0, 100, 100};
  ui[3].texture = 8;
  render::UiGeometry g;
  render::buildUi(
      ui, fitCanvas(1080, 1920), nullptr, [](TextureId) { return true; }, g);
  ASSERT_EQ(g.batches.size(), 2u);
  EXPECT_EQ(g.batches[0].quadCount, 5u);  // the disc is an octagon of three quads
  EXPECT_EQ(g.batches[0].image, 7u);
  EXPECT_EQ(g.batches[1].image, 8u);
  EXPECT_EQ(g.vertices.size(), 24u);
}

// A disc or ring is drawn as quads around what shows, not its square: every pixel of the ring or
// disc (and its anti-aliased edge) must still lie in one of them, or the shape would show gaps.
TEST(UiGeometry, RingsAndDiscsCoverAllTheyShowAndLittleMore) {
  struct Case {
    float stroke;    // 0: a filled disc
    double maxArea;  // the quads' area over the shape's square
  } cases[] = {{0.0f, 0.85}, {8.0f, 0.15}, {60.0f, 0.6}, {150.0f, 0.85}};
  const float r = 200.0f;  // pixels, at canvas scale 1
  for (const Case& c : cases) {
    std::vector<UiDraw> ui(1);
    ui[0].kind = UiDraw::Kind::Circle;
    ui[0].rect = {300, 300, 2 * r, 2 * r};
    ui[0].cornerRadius = c.stroke;
    render::UiGeometry g;
    render::buildUi(
        ui, fitCanvas(1080, 1920), nullptr, [](TextureId) { return true; }, g);
    ASSERT_EQ(g.vertices.size() % 4, 0u);
    const float cx = g.vertices[0].x - g.vertices[0].lx, cy = g.vertices[0].y - g.vertices[0].ly;
    auto covered = [&](float x, float y) {
      for (size_t q = 0; q < g.vertices.size(); q += 4) {
        bool left = false, right = false;  // a convex quad: the point is on one side of every edge
        for (size_t i = 0; i < 4; ++i) {
          const render::UiVertex &a = g.vertices[q + i], &b = g.vertices[q + (i + 1) % 4];
          float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
          left |= cross < -1e-3f;
          right |= cross > 1e-3f;
        }
        if (!(left && right)) return true;
      }
      return false;
    };
    const float inner = c.stroke > 0 ? r - c.stroke - 0.5f : 0.0f;
    int holes = 0;
    for (int a = 0; a < 720; ++a)
      for (float d = inner; d <= r + 0.5f; d += 0.5f) {
        const float t = float(a) * 3.14159265f / 360.0f;
        holes += !covered(cx + d * std::cos(t), cy + d * std::sin(t));
      }
    EXPECT_EQ(holes, 0) << "stroke " << c.stroke;
    double area = 0;
    for (size_t q = 0; q < g.vertices.size(); q += 4)
      for (size_t i = 0; i < 4; ++i) {
        const render::UiVertex &a = g.vertices[q + i], &b = g.vertices[q + (i + 1) % 4];
        area += 0.5 * (double(a.x) * b.y - double(b.x) * a.y);
      }
    EXPECT_LT(std::abs(area), c.maxArea * 4.0 * double(r) * r) << "stroke " << c.stroke;
  }
}

TEST(FontAtlas, HoldsEverySizeOfABusyScreenAndCachesThem) {
  render::FontAtlas atlas;
  ASSERT_TRUE(atlas.load(findSystemFont()));
  // A HUD at 1440x2560 (scale 1.33): labels from 24 to 120 canvas units, plus one huge title,
  // each with the full printable ASCII set (more than a real screen uses).
  std::string all;
  for (char c = 32; c < 127; ++c) all += c;
  std::vector<render::GlyphRequest> requests;
  for (float canvas : {24.f, 30.f, 32.f, 36.f, 40.f, 46.f, 50.f, 54.f, 64.f, 92.f, 120.f}) {
    requests.push_back({render::textPixelSize(canvas, 1.3333f), {}});
    render::glyphsOf(atlas, all, requests.back().glyphs);
  }
  requests.push_back({400, {}});  // baked at the largest size and scaled
  render::glyphsOf(atlas, "LEVEL COMPLETE!", requests.back().glyphs);
  EXPECT_TRUE(atlas.prepare(requests));
  int generation = atlas.generation();
  EXPECT_TRUE(atlas.prepare(requests));
  EXPECT_EQ(atlas.generation(), generation);  // nothing re-baked
  for (const auto& r : requests) EXPECT_NE(atlas.find(r.pixelSize), nullptr) << r.pixelSize;
  requests.assign(1, {64, {}});
  render::glyphsOf(atlas, "WWWiii Hello", requests.back().glyphs);
  ASSERT_TRUE(atlas.prepare(requests));
  const render::BakedSize* s = atlas.find(64);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->capHeight, 0.73f * 64, 2.0f);
  EXPECT_GT(render::measureText(atlas, "WWW", 64), render::measureText(atlas, "iii", 64));
  requests.assign(1, {128, {}});
  render::glyphsOf(atlas, "Hello", requests.back().glyphs);
  ASSERT_TRUE(atlas.prepare(requests));
  EXPECT_NEAR(render::measureText(atlas, "Hello", 64) * 2, render::measureText(atlas, "Hello", 128), 4.0f);
  // Thousands of sizes cannot all fit: the atlas starts over and still bakes what is asked now.
  for (int px = 20; px < 200; ++px) {
    requests.assign(1, {px, {}});
    render::glyphsOf(atlas, all, requests.back().glyphs);
    EXPECT_TRUE(atlas.prepare(requests)) << px;
  }
  EXPECT_GT(atlas.generation(), generation);
}

// The texture takes only the rows that changed: every glyph baked since the last upload, with the
// padding its filtering reads, lies in the band; after the atlas starts over, the band reaches
// back to the top so the old glyphs' rows are cleared in the texture too.
TEST(FontAtlas, ChangesComeAsOneBandOfRowsHoldingEveryNewGlyph) {
  render::FontAtlas atlas;
  ASSERT_TRUE(atlas.load(findSystemFont()));
  constexpr int kSize = render::FontAtlas::kAtlasSize;
  auto inkOutside = [&](int top, int bottom) {
    size_t ink = 0;
    for (int y = 0; y < kSize; ++y)
      if (y < top || y >= bottom)
        for (int x = 0; x < kSize; ++x) ink += atlas.pixels()[size_t(y) * kSize + size_t(x)];
    return ink;
  };
  int top = 0, bottom = 0;
  EXPECT_FALSE(atlas.takeDirty(top, bottom)) << "nothing baked yet";
  std::vector<render::GlyphRequest> requests{{48, {}}};
  render::glyphsOf(atlas, "SCORE 0123456789 gjpqy", requests[0].glyphs);
  ASSERT_TRUE(atlas.prepare(requests));
  ASSERT_TRUE(atlas.takeDirty(top, bottom));
  EXPECT_EQ(inkOutside(top, bottom), 0u);
  EXPECT_LT(bottom - top, kSize / 8) << "a line of glyphs, not the whole atlas";
  for (int g : requests[0].glyphs) {
    const render::BakedGlyph& b = atlas.find(48)->glyphs[size_t(g)];
    if (b.y1 <= b.y0) continue;  // the space has no ink
    EXPECT_LT(top, int(b.y0));
    EXPECT_GT(bottom, int(b.y1));
  }
  EXPECT_FALSE(atlas.takeDirty(top, bottom)) << "the band is handed over once";
  ASSERT_TRUE(atlas.prepare(requests));
  EXPECT_FALSE(atlas.takeDirty(top, bottom)) << "cached glyphs need no upload";

  // Sizes until the atlas starts over.
  std::string all;
  for (char c = 33; c < 127; ++c) all += c;
  const int generation = atlas.generation();
  int inkBottom = 0;
  for (int px = 60; px <= render::FontAtlas::kMaxPixelSize && atlas.generation() == generation; ++px) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; x += 1)
        if (atlas.pixels()[size_t(y) * kSize + size_t(x)]) inkBottom = std::max(inkBottom, y + 1);
    atlas.takeDirty(top, bottom);
    requests.assign(1, {px, {}});
    render::glyphsOf(atlas, all, requests[0].glyphs);
    ASSERT_TRUE(atlas.prepare(requests)) << px;
  }
  ASSERT_GT(atlas.generation(), generation) << "the atlas never filled";
  ASSERT_TRUE(atlas.takeDirty(top, bottom));
  EXPECT_EQ(top, 0);
  EXPECT_GE(bottom, inkBottom) << "rows the old glyphs used are cleared in the texture too";
  EXPECT_EQ(inkOutside(top, bottom), 0u);
}

// The sky leaves out the sun's glow only where no ray of the view comes near enough to the sun
// for it to show: checked against the glow itself on a grid of each view's rays, for views all
// round the sky on a portrait and a landscape screen.
TEST(Sky, TheSunsGlowIsLeftOutOnlyWhereNoPixelCouldShowIt) {
  const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, 1.0f, -0.5f));
  int left = 0, kept = 0;
  for (int yaw = 0; yaw < 360; yaw += 20)
    for (int pitch = -80; pitch <= 80; pitch += 20)
      for (auto [w, h] : {std::pair{1080, 1920}, {1920, 1080}}) {
        Camera c;
        c.fovDegrees = 62;
        c.rotation = glm::angleAxis(glm::radians(float(yaw)), glm::vec3(0, 1, 0)) *
                     glm::angleAxis(glm::radians(float(pitch)), glm::vec3(1, 0, 0));
        render::CameraMatrices m;
        ASSERT_TRUE(render::cameraMatrices(c, w, h, m));
        float glow = 0;  // the shader's glow term at the brightest ray of the grid
        for (int i = 0; i <= 40; ++i)
          for (int j = 0; j <= 40; ++j) {
            const float x = -1.0f + float(i) / 20.0f, y = -1.0f + float(j) / 20.0f;
            glm::vec3 ray =
                glm::normalize(m.forward + x * m.right * m.tanHalfFovY * m.aspect + y * m.up * m.tanHalfFovY);
            const float s = std::max(glm::dot(ray, sun), 0.0f);
            glow = std::max(glow, std::pow(s, 512.0f) * 0.9f + std::pow(s, 24.0f) * 0.12f);
          }
        if (render::sunGlowMayShow(m, sun)) {
          ++kept;
        } else {
          ++left;
          EXPECT_LT(glow, 1e-8f) << "yaw " << yaw << ", pitch " << pitch << ", " << w << "x" << h;
        }
      }
  EXPECT_GT(left, 0);
  EXPECT_GT(kept, 0);
  // A level's view: down the course, tilted to the ground, the sun behind and above.
  Camera level;
  level.fovDegrees = 62;
  level.rotation = glm::angleAxis(glm::radians(17.0f), glm::vec3(1, 0, 0));
  for (auto [w, h] : {std::pair{1080, 1920}, {1920, 1080}}) {
    render::CameraMatrices m;
    ASSERT_TRUE(render::cameraMatrices(level, w, h, m));
    EXPECT_FALSE(render::sunGlowMayShow(m, sun)) << w << "x" << h;
  }
}

TEST_F(RendererTest, TheSunGlowsWhereTheViewFacesIt) {
  Frame f;
  f.environment.skyTop = {0.1f, 0.3f, 0.9f};
  f.environment.skyHorizon = {0.5f, 0.6f, 0.8f};
  f.environment.sunColor = {1.0f, 0.9f, 0.6f};
  f.environment.sunDirection = {0, -0.5f, -1};  // light travelling towards -z: the sun ahead, up
  f.camera.position = {0, 2, 0};
  f.camera.rotation = glm::quatLookAtLH(glm::normalize(glm::vec3(0, 0.5f, 1)), glm::vec3(0, 1, 0));
  Image img = shot(f, 108, 192);
  Rgb centre = img.at(54, 96), corner = img.at(2, 2);
  EXPECT_GT(centre.r, 230) << "the sun's disc";
  EXPECT_GT(centre.r, corner.r + 60);
  // Turned away, the same sky has no bright spot anywhere.
  f.camera.rotation = glm::quatLookAtLH(glm::normalize(glm::vec3(0, 0.5f, -1)), glm::vec3(0, 1, 0));
  Image away = shot(f, 108, 192);
  for (int y = 0; y < 192; y += 8)
    for (int x = 0; x < 108; x += 8) EXPECT_LT(away.at(x, y).r, 200) << x << "," << y;
}

TEST(SystemFont, FindsAReadableBoldSansAndLetsFontconfigGo) {
  auto fontconfigLoaded = [] {
    void* handle = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  };
  const bool loadedBefore = fontconfigLoaded();
  std::string path = findSystemFont();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::ifstream(path, std::ios::binary).good()) << path;
  // Its configuration and libraries are gone once it has answered, and a second look reads
  // them afresh and finds the same file.
  if (!loadedBefore) {
    EXPECT_FALSE(fontconfigLoaded());
  }
  EXPECT_EQ(findSystemFont(), path);
}

TEST_F(RendererTest, WithoutACurrentContextMakeReturnsNullAndLogsOneLine) {
  ASSERT_EQ(SDL_GL_MakeCurrent(window_, nullptr), 0);
  DebugLog log;
  log.setEcho(false);
  auto r = makeGlRenderer(log);
  ASSERT_EQ(SDL_GL_MakeCurrent(window_, context_), 0);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(log.takeRecent().size(), 1u);
}

TEST_F(RendererTest, RedCubeFillsTheCentreAndCornersShowTheSky) {
  Frame f = flatSkyFrame();
  f.meshes.push_back({MeshKind::Cube, box({0, 0, 0}, {2, 2, 2}), {0.9f, 0.1f, 0.1f, 1}});
  Image img = shot(f, 160, 120);
  Rgb c = img.at(80, 60);
  EXPECT_GT(c.r, 120);
  EXPECT_LT(c.g, 80);
  EXPECT_LT(c.b, 80);
  EXPECT_GT(c.r, 2 * c.g);
  for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}})
    EXPECT_TRUE(looksLike(img.at(x, y), kSky));
  EXPECT_EQ(renderer_->lastDrawCalls(), 2);  // sky + one instanced batch
}

TEST_F(RendererTest, SkyGoesFromTheHorizonColourUpToTheTopColour) {
  Frame f;
  f.environment.skyTop = {0.1f, 0.3f, 0.9f};
  f.environment.skyHorizon = {0.9f, 0.9f, 0.8f};
  f.environment.sunDirection = {0, -1, 0};  // sun straight overhead: out of this view
  f.camera.position = {0, 2, 0};
  f.camera.fovDegrees = 90;
  f.camera.rotation = glm::angleAxis(glm::radians(-40.0f), glm::vec3(1, 0, 0));  // pitch up
  Image img = shot(f, 108, 192);  // 9:16, where the field of view is the camera's own
  Rgb top = img.at(54, 0), low = img.at(54, 191);
  EXPECT_LT(top.r, low.r);
  EXPECT_GT(top.b - top.r, low.b - low.r);
  // Looking straight ahead, the lower half (below the horizon) is the horizon colour.
  Frame level = f;
  level.camera.rotation = glm::quat(1, 0, 0, 0);
  Image flat = shot(level, 108, 192);
  EXPECT_TRUE(looksLike(flat.at(54, 182), f.environment.skyHorizon));
  EXPECT_TRUE(looksLike(flat.at(54, 97), f.environment.skyHorizon, 6));
}

TEST_F(RendererTest, PlusXIsOnTheRightWhenLookingDownPlusZ) {
  Frame f = flatSkyFrame();
  f.camera.position = {0, 0, -10};
  f.meshes.push_back({MeshKind::Cube, box({3, 0, 0}, {1, 1, 1}), {1, 0, 0, 1}});     // red at +x
  f.meshes.push_back({MeshKind::Cube, box({0, 3, 0}, {1, 1, 1}), {0, 0.9f, 0, 1}});  // green at +y
  Image img = shot(f, 200, 200);
  auto redAt = [&](int x, int y) {
    Rgb p = img.at(x, y);
    return p.r > 100 && p.g < 60 && p.b < 60;
  };
  auto greenAt = [&](int x, int y) {
    Rgb p = img.at(x, y);
    return p.g > 100 && p.r < 60 && p.b < 60;
  };
  // +x at 3 units, 10 away with a 60 degree fov: about 52 pixels right of centre.
  EXPECT_TRUE(redAt(152, 100));
  EXPECT_FALSE(redAt(48, 100));
  EXPECT_TRUE(greenAt(100, 48));  // +y up
  EXPECT_FALSE(greenAt(100, 152));
}

TEST_F(RendererTest, EveryMeshKindShowsItsLitOutsideFace) {
  // Light travels along +z, from behind the camera: faces towards the camera are lit. With wrong
  // winding we would see the unlit inside of the far side instead.
  for (MeshKind kind : {MeshKind::Cube, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Cone}) {
    Frame f = flatSkyFrame();
    f.environment.sunDirection = {0, 0, 1};
    f.environment.ambient = {0.05f, 0.05f, 0.05f};
    f.meshes.push_back({kind, box({0, 0, 0}, {2, 2, 2}), {0.8f, 0.8f, 0.8f, 1}});
    Image img = shot(f, 120, 120);
    Rgb c = img.at(60, 64);
    EXPECT_GT(luma(c), 140) << "mesh kind " << int(kind);
    EXPECT_FALSE(near(c, kSky, 10)) << "mesh kind " << int(kind);
  }
  // The plane faces +y: seen from above with the sun overhead.
  Frame f = flatSkyFrame();
  f.environment.sunDirection = {0, -1, 0};
  f.environment.ambient = {0.05f, 0.05f, 0.05f};
  f.camera.position = {0, 5, 0};
  f.camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));  // look down
  f.meshes.push_back({MeshKind::Plane, box({0, 0, 0}, {4, 1, 4}), {0.8f, 0.8f, 0.8f, 1}});
  EXPECT_GT(luma(shot(f, 120, 120).at(60, 60)), 140);
  // ...and is invisible from below (one-sided). The sun moves below so the view up misses its glow.
  f.environment.sunDirection = {0, 1, 0};
  f.camera.position = {0, -5, 0};
  f.camera.rotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
  EXPECT_TRUE(looksLike(shot(f, 120, 120).at(60, 60), kSky));
}

TEST_F(RendererTest, SpheresCastSoftShadowsOnTheGround) {
  Frame f = flatSkyFrame();
  f.camera.position = {0, 6, -6};
  f.camera.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0));
  f.environment.sunDirection = {0, -1, 0};  // straight down: the shadow lies right under the ball
  f.meshes.push_back({MeshKind::Cube, box({0, -0.5f, 0}, {40, 1, 40}), {0.8f, 0.8f, 0.8f, 1}});
  f.meshes.push_back({MeshKind::Sphere, box({0, 1.0f, 0}, {1, 1, 1}), {1, 0, 0, 1}});
  Image img = shot(f, 200, 200);
  // The ground point under the ball is at the screen's centre; the ball hides it, so compare a
  // ground point just in front of the ball's contact with one far to the side.
  Frame noBall = f;
  noBall.meshes.pop_back();
  Image bare = shot(noBall, 200, 200);
  int darker = 0;
  for (int y = 100; y < 160; ++y)
    for (int x = 70; x < 130; ++x) darker += luma(img.at(x, y)) + 20 < luma(bare.at(x, y));
  EXPECT_GT(darker, 100);
  EXPECT_NEAR(luma(img.at(10, 150)), luma(bare.at(10, 150)), 3);  // far from the ball: untouched
}

TEST_F(RendererTest, TheNearerOfTwoCubesWins) {
  Frame f = flatSkyFrame();
  f.meshes.push_back({MeshKind::Cube, box({0, 0, 0}, {2, 2, 2}), {0, 0, 1, 1}});  // near, blue
  f.meshes.push_back({MeshKind::Cube, box({0, 0, 5}, {6, 6, 1}), {1, 0, 0, 1}});  // far, red
  Image img = shot(f, 100, 100);
  Rgb c = img.at(50, 50);
  EXPECT_GT(c.b, c.r);
}

TEST_F(RendererTest, TransparentMeshesBlendOverOpaqueOnes) {
  Frame f = flatSkyFrame();
  f.environment.ambient = {0.6f, 0.6f, 0.6f};
  f.meshes.push_back({MeshKind::Cube, box({0, 0, 0}, {1.5f, 1.5f, 1.5f}), {0, 0, 1, 0.5f}});  // listed first
  f.meshes.push_back({MeshKind::Cube, box({0, 0, 4}, {6, 6, 1}), {1, 0, 0, 1}});
  Image img = shot(f, 100, 100);
  Rgb c = img.at(50, 50);
  EXPECT_GT(c.r, 40);
  EXPECT_GT(c.b, 40);
  EXPECT_EQ(renderer_->lastDrawCalls(), 3);  // sky, opaque cubes, transparent cubes
}

TEST_F(RendererTest, FogFadesFarMeshesIntoTheHorizon) {
  Frame f = flatSkyFrame();
  f.environment.fogStart = 10;
  f.environment.fogEnd = 50;
  f.meshes.push_back({MeshKind::Cube, box({0, 0, 80}, {30, 30, 1}), {1, 0, 0, 1}});
  EXPECT_TRUE(looksLike(shot(f, 64, 64).at(32, 32), kSky));
  f.meshes[0].model = box({0, 0, 20}, {10, 10, 1});
  Rgb mid = shot(f, 64, 64).at(32, 32);
  EXPECT_FALSE(near(mid, kSky, 10));
  EXPECT_GT(mid.b, 40);  // partly fogged
}

TEST_F(RendererTest, EightHundredCubesTakeOneDrawCall) {
  Frame f = flatSkyFrame();
  f.camera.position = {0, 8, -12};
  f.camera.rotation = glm::angleAxis(glm::radians(25.0f), glm::vec3(1, 0, 0));
  const glm::vec4 colours[] = {{0.9f, 0.3f, 0.2f, 1}, {0.2f, 0.7f, 0.3f, 1}, {0.3f, 0.4f, 0.9f, 1}};
  for (int i = 0; i < 800; ++i)
    f.meshes.push_back(
        {MeshKind::Cube, box({float(i % 20) * 2 - 20, 0, float(i / 20) * 2}, {1, 1, 1}), colours[i % 3]});
  Image img = shot(f, 108, 192);
  EXPECT_LT(renderer_->lastDrawCalls(), 10);
  EXPECT_EQ(renderer_->lastDrawCalls(), 2);
  int covered = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) covered += !near(img.at(x, y), kSky, 10);
  EXPECT_GT(covered, img.w * img.h / 5);
}

TEST_F(RendererTest, UiQuadColoursExactlyItsRectOnALandscapeTarget) {
  // 1920x1080: scale 0.5625, the canvas starts at the target's top left and spans 3413 units
  // across. Canvas rect (320, 800, 480, 320) maps to pixels [180, 450) x [450, 630).
  Frame f = flatSkyFrame();
  f.draw3d = false;
  UiDraw q;
  q.kind = UiDraw::Kind::Quad;
  q.rect = {320, 800, 480, 320};
  q.color = {1, 0.5f, 0, 1};
  f.ui.push_back(q);
  Image img = shot(f, 1920, 1080);
  const glm::vec3 orange(1, 0.5f, 0);
  for (int y : {450, 500, 629})
    for (int x : {180, 300, 449}) EXPECT_TRUE(looksLike(img.at(x, y), orange, 1)) << x << "," << y;
  for (auto [x, y] : {std::pair{179, 500}, {450, 500}, {300, 449}, {300, 630}, {179, 449}, {450, 630}})
    EXPECT_TRUE(looksLike(img.at(x, y), kSky)) << x << "," << y;
  int inside = 0;
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) inside += near(img.at(x, y), orange, 1);
  EXPECT_EQ(inside, 270 * 180);
  EXPECT_TRUE(looksLike(img.at(100, 540), kSky));
  EXPECT_TRUE(looksLike(img.at(1800, 540), kSky));
  EXPECT_EQ(renderer_->lastDrawCalls(), 2);
}

TEST_F(RendererTest, SideBarsShowTheThreeDView) {
  Frame f = flatSkyFrame();
  f.meshes.push_back({MeshKind::Cube, box({0, 0, 0}, {40, 2, 2}), {1, 0, 0, 1}});  // a wide red bar
  Image img = shot(f, 1920, 1080);
  Rgb left = img.at(200, 540);
  EXPECT_GT(left.r, 100);
  EXPECT_LT(left.g, 60);
}

TEST_F(RendererTest, RoundedCornersAndCirclesAndRings) {
  Frame f = flatSkyFrame();
  f.draw3d = false;
  UiDraw q;
  q.kind = UiDraw::Kind::Quad;
  q.rect = {0, 0, 540, 960};
  q.color = {1, 1, 1, 1};
  q.cornerRadius = 200;
  f.ui.push_back(q);
  UiDraw disc;
  disc.kind = UiDraw::Kind::Circle;
  disc.rect = {540, 0, 540, 960};  // the disc is 540 across, centred
  disc.color = {0, 0, 0, 1};
  f.ui.push_back(disc);
  UiDraw ring = disc;
  ring.rect = {540, 960, 540, 960};
  ring.cornerRadius = 40;  // stroke width
  f.ui.push_back(ring);
  Image img = shot(f, 108, 192);                                // scale 0.1
  EXPECT_TRUE(looksLike(img.at(1, 1), kSky));                   // rounded away
  EXPECT_TRUE(looksLike(img.at(27, 48), {1, 1, 1}, 1));         // quad centre
  EXPECT_TRUE(looksLike(img.at(27, 1), {1, 1, 1}, 1));          // straight top edge
  EXPECT_TRUE(looksLike(img.at(81, 48), {0, 0, 0}, 1));         // disc centre
  EXPECT_TRUE(looksLike(img.at(81, 20), kSky));                 // above the disc (radius 27 px)
  EXPECT_TRUE(looksLike(img.at(81, 144), kSky));                // ring centre is empty
  EXPECT_TRUE(looksLike(img.at(81 - 25, 144), {0, 0, 0}, 20));  // on the ring
  EXPECT_EQ(renderer_->lastDrawCalls(), 2);                     // sky + one UI batch
}

TEST_F(RendererTest, UiTexturesAreStretchedOverTheQuad) {
  // 2x2: red, green / blue, white (rows top first).
  const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  TextureId tex = renderer_->createTexture(2, 2, px, false);
  ASSERT_NE(tex, 0u);
  Frame f = flatSkyFrame();
  f.draw3d = false;
  UiDraw q;
  q.rect = {0, 0, 1080, 1920};
  q.texture = tex;
  f.ui.push_back(q);
  Image img = shot(f, 108, 192);
  Rgb tl = img.at(5, 5), tr = img.at(102, 5), bl = img.at(5, 186);
  EXPECT_GT(tl.r, 200);
  EXPECT_LT(tl.g, 60);
  EXPECT_GT(tr.g, 200);
  EXPECT_LT(tr.r, 60);
  EXPECT_GT(bl.b, 200);
  EXPECT_LT(bl.r, 60);
}

TEST_F(RendererTest, MeshTexturesMultiplyTheColour) {
  std::vector<uint8_t> px(8 * 8 * 4, 255);
  for (int i = 0; i < 64; ++i) px[size_t(i) * 4 + 2] = 0;  // yellow
  TextureId tex = renderer_->createTexture(8, 8, px.data(), true);
  ASSERT_NE(tex, 0u);
  Frame f = flatSkyFrame();
  f.environment.sunDirection = {0, 0, 1};
  f.meshes.push_back({MeshKind::Cube, box({0, 0, 0}, {2, 2, 2}), {1, 1, 1, 1}, tex, 3.0f});
  Rgb c = shot(f, 64, 64).at(32, 32);
  EXPECT_GT(c.r, 150);
  EXPECT_GT(c.g, 150);
  EXPECT_LT(c.b, 60);
}

// A reading thread makes a texture's mip levels (mipLevelsBelow) and the renderer only uploads
// them: the picture is the renderer's own, the far cube shows those levels, and a chain that
// does not fit the size is made again rather than trusted.
TEST_F(RendererTest, MipLevelsMadeElsewhereAreTheOnesAFarTextureShows) {
  std::vector<uint8_t> px(64 * 64 * 4, 255);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if ((x / 4 + y / 4) % 2) std::fill_n(&px[size_t(y * 64 + x) * 4], 3, uint8_t(30));
  std::vector<MipLevel> below = mipLevelsBelow(px.data(), 64, 64);
  ASSERT_EQ(below.size(), 6u);  // 32 down to 1
  EXPECT_EQ(below.back().width, 1);
  EXPECT_TRUE(mipLevelsFit(below, 64, 64));
  EXPECT_FALSE(mipLevelsFit(below, 64, 32));
  auto far = [&](TextureId tex) {
    Frame f = flatSkyFrame();
    f.environment.sunDirection = {0, 0, 1};
    f.meshes.push_back({MeshKind::Cube, box({0, 0, 0}, {2, 2, 2}), {1, 1, 1, 1}, tex, 3.0f});
    return shot(f, 64, 64);
  };
  Image own = far(renderer_->createTexture(64, 64, px.data(), true));
  EXPECT_EQ(far(renderer_->createTexture(64, 64, px.data(), true, below)).rgb, own.rgb);
  std::vector<MipLevel> short_ = below;
  short_.pop_back();
  EXPECT_EQ(far(renderer_->createTexture(64, 64, px.data(), true, short_)).rgb, own.rgb);
  std::vector<MipLevel> red = below;
  for (MipLevel& l : red)
    for (size_t i = 0; i < l.rgba.size(); i += 4) l.rgba[i + 1] = l.rgba[i + 2] = 0;
  Rgb c = far(renderer_->createTexture(64, 64, px.data(), true, red)).at(32, 32);
  EXPECT_GT(c.r, 100);
  EXPECT_LT(c.g, 40);
}

struct Ink {
  int count = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1, solid = 0;
};

// Dark pixels (text is black on a white sky) inside and outside a pixel rect.
Ink inkIn(const Image& img, int x0, int y0, int x1, int y1, bool inside) {
  Ink ink;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
      if (in != inside) continue;
      int l = luma(img.at(x, y));
      if (l > 200) continue;
      ++ink.count;
      ink.solid += l < 40;
      ink.minX = std::min(ink.minX, x);
      ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y);
      ink.maxY = std::max(ink.maxY, y);
    }
  return ink;
}

Frame textFrame(const std::string& text, TextAlign align, UiRect rect, float size = 64) {
  Frame f;
  f.draw3d = false;
  f.environment.skyTop = f.environment.skyHorizon = {1, 1, 1};
  UiDraw t;
  t.kind = UiDraw::Kind::Text;
  t.rect = rect;
  t.text = text;
  t.fontSize = size;
  t.align = align;
  t.color = {0, 0, 0, 1};
  f.ui.push_back(t);
  return f;
}

TEST_F(RendererTest, TextInksInsideItsRectOnly) {
  UiRect r{100, 400, 880, 200};
  Image img = shot(textFrame("Kickroll 123", TextAlign::Centre, r), 1080, 1920);
  Ink in = inkIn(img, 100, 400, 980, 600, true);
  Ink out = inkIn(img, 100, 400, 980, 600, false);
  EXPECT_GT(in.count, 2000);
  EXPECT_GT(in.solid, 500);  // crisp: many fully dark pixels
  EXPECT_EQ(out.count, 0);
  // Centred both ways: the ink's middle is near the rect's (cap height 0.73 * 64 = 47 px).
  EXPECT_NEAR((in.minX + in.maxX) / 2.0, 540, 8);
  EXPECT_NEAR((in.minY + in.maxY) / 2.0, 500, 8);
  EXPECT_NEAR(in.maxY - in.minY, 47, 3);  // no descenders in this text
  EXPECT_EQ(renderer_->lastDrawCalls(), 2);
}

TEST_F(RendererTest, TextShadowsDrawBelowTheText) {
  UiRect r{100, 400, 880, 200};
  Frame plain = textFrame("Shadow", TextAlign::Centre, r);
  plain.ui[0].color = {1, 1, 1, 1};  // white text on the white sky: invisible without its shadow
  EXPECT_EQ(inkIn(shot(plain, 1080, 1920), 0, 0, 1080, 1920, true).count, 0);
  Frame shadowed = plain;
  shadowed.ui[0].shadowColor = {0, 0, 0, 1};
  Ink ink = inkIn(shot(shadowed, 1080, 1920), 0, 0, 1080, 1920, true);
  EXPECT_GT(ink.count, 300);
  EXPECT_GT(ink.maxY, 500);  // offset downwards from the centre line
  EXPECT_EQ(renderer_->lastDrawCalls(), 2);
}

TEST_F(RendererTest, TextAlignsLeftAndRight) {
  UiRect r{100, 400, 880, 200};
  Image left = shot(textFrame("LEFT", TextAlign::Left, r), 1080, 1920);
  Ink l = inkIn(left, 100, 400, 980, 600, true);
  EXPECT_GE(l.minX, 100);
  EXPECT_LT(l.minX, 112);
  Image right = shot(textFrame("RIGHT", TextAlign::Right, r), 1080, 1920);
  Ink rr = inkIn(right, 100, 400, 980, 600, true);
  EXPECT_LT(rr.maxX, 980);
  EXPECT_GT(rr.maxX, 966);
}

TEST_F(RendererTest, NewlinesStackLinesAndTheBlockStaysCentred) {
  UiRect r{0, 600, 1080, 600};
  Ink one = inkIn(shot(textFrame("HELLO", TextAlign::Centre, r), 1080, 1920), 0, 600, 1080, 1200, true);
  Ink two =
      inkIn(shot(textFrame("HELLO\nHELLO", TextAlign::Centre, r), 1080, 1920), 0, 600, 1080, 1200, true);
  EXPECT_GT(two.maxY - two.minY, 2 * (one.maxY - one.minY));
  EXPECT_NEAR(two.count, 2 * one.count, one.count / 20);
  EXPECT_NEAR((two.minY + two.maxY) / 2.0, 900, 8);
}

TEST_F(RendererTest, UnknownCharactersDrawAsQuestionMarks) {
  UiRect r{0, 800, 1080, 300};
  Image snow = shot(textFrame("a\xE2\x98\x83z", TextAlign::Centre, r), 540, 960);  // U+2603
  Image q = shot(textFrame("a?z", TextAlign::Centre, r), 540, 960);
  EXPECT_EQ(snow.rgb, q.rgb);
  EXPECT_GT(inkIn(q, 0, 0, 540, 960, true).count, 100);
}

TEST_F(RendererTest, TextIsBakedAtThePixelSizeSoItScalesWithTheWindow) {
  UiRect r{0, 800, 1080, 300};
  Ink small = inkIn(shot(textFrame("Score 42", TextAlign::Centre, r), 540, 960), 0, 0, 540, 960, true);
  Ink big = inkIn(shot(textFrame("Score 42", TextAlign::Centre, r), 1080, 1920), 0, 0, 1080, 1920, true);
  EXPECT_NEAR(double(big.maxX - big.minX) / double(small.maxX - small.minX), 2.0, 0.08);
  EXPECT_GT(small.solid, 50);  // still crisp when small
}

TEST_F(RendererTest, KerningTightensAvPairs) {
  // "AV" is kerned tighter than "AH" minus the H/V width difference would give without kerning;
  // check simply that "AVAVAV" is narrower than "AHAHAH" drawn in the same font.
  UiRect r{0, 800, 1080, 300};
  Ink av = inkIn(shot(textFrame("AVAVAV", TextAlign::Left, r, 96), 1080, 1920), 0, 0, 1080, 1920, true);
  Ink ah = inkIn(shot(textFrame("AHAHAH", TextAlign::Left, r, 96), 1080, 1920), 0, 0, 1080, 1920, true);
  EXPECT_LT(av.maxX - av.minX, ah.maxX - ah.minX);
}

TEST_F(RendererTest, TrailsFadeFromTailToHeadInOneDrawCall) {
  Frame f = flatSkyFrame();
  f.camera.position = {0, 0, -10};
  TrailDraw t;
  t.color = {1, 0, 0, 1};
  t.width = 1.0f;
  for (int i = 0; i <= 20; ++i) t.points.push_back({-4.0f + 0.4f * float(i), 0, 0});  // tail left, head right
  f.trails.push_back(t);
  TrailDraw t2 = t;
  for (auto& p : t2.points) p.y += 2.5f;
  f.trails.push_back(t2);
  Image img = shot(f, 200, 200);
  EXPECT_EQ(renderer_->lastDrawCalls(), 2);  // sky + all trails
  // x = -4..4 spans about 56..144 px; compare near the tail and near the head.
  Rgb tail = img.at(62, 100), head = img.at(138, 100);
  EXPECT_GT(head.r - head.b, tail.r - tail.b + 60);
  EXPECT_TRUE(looksLike(img.at(100, 160), kSky));
}

TEST_F(RendererTest, BadInputIsHarmless) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Frame empty;
  EXPECT_EQ(renderer_->capture(empty, 32, 32).size(), 32u * 32 * 3);
  EXPECT_TRUE(renderer_->capture(empty, 0, 0).empty());
  EXPECT_TRUE(renderer_->capture(empty, -5, 10).empty());
  EXPECT_TRUE(renderer_->capture(empty, 1 << 20, 4).empty());
  renderer_->draw(empty, 0, 0);
  renderer_->draw(empty, -1, 7);
  EXPECT_EQ(renderer_->createTexture(0, 4, nullptr, true), 0u);
  uint8_t one[4] = {1, 2, 3, 4};
  EXPECT_EQ(renderer_->createTexture(-1, 1, one, true), 0u);

  Frame f = flatSkyFrame();
  f.camera.fovDegrees = nan;
  f.camera.nearPlane = -1;
  f.camera.farPlane = nan;
  f.environment.sunDirection = {0, 0, 0};
  f.environment.fogStart = nan;
  f.environment.fogEnd = -inf;
  MeshDraw bad;
  bad.model[3] = glm::vec4(nan, 0, 0, 1);
  f.meshes.push_back(bad);
  MeshDraw badColor;
  badColor.color = {nan, 1, 1, 1};
  badColor.texture = 12345;  // never created
  badColor.textureScale = inf;
  f.meshes.push_back(badColor);
  MeshDraw oddKind;
  oddKind.mesh = MeshKind(99);
  f.meshes.push_back(oddKind);
  MeshDraw unknownTexture;
  unknownTexture.texture = 9999;
  f.meshes.push_back(unknownTexture);
  TrailDraw trail;
  trail.points = {{0, 0, 0}, {nan, 0, 0}, {0, 0, 0}, {inf, 1, 1}};
  f.trails.push_back(trail);
  TrailDraw oneStep;
  oneStep.points = {{0, 0, 0}, {0, 0, 1}};
  oneStep.width = nan;
  f.trails.push_back(oneStep);
  f.trails.push_back(TrailDraw{});
  UiDraw text;
  text.kind = UiDraw::Kind::Text;
  text.text = "";
  f.ui.push_back(text);
  text.text = "big";
  text.fontSize = 1e9f;
  f.ui.push_back(text);
  text.fontSize = nan;
  f.ui.push_back(text);
  text.fontSize = -3;
  f.ui.push_back(text);
  text.fontSize = 48;
  text.rect = {nan, 0, 100, 100};
  f.ui.push_back(text);
  text.text = std::string("\xff\xfe\xc3", 3);  // broken UTF-8
  text.rect = {0, 0, 100, 100};
  f.ui.push_back(text);
  UiDraw quad;
  quad.rect = {0, 0, -50, inf};
  quad.cornerRadius = nan;
  quad.texture = 777;
  f.ui.push_back(quad);
  UiDraw circle;
  circle.kind = UiDraw::Kind::Circle;
  circle.rect = {10, 10, 0, 0};
  f.ui.push_back(circle);
  Image img = shot(f, 64, 64);
  (void)img;

  Frame nanCamera = flatSkyFrame();
  nanCamera.camera.position = {nan, 0, 0};
  nanCamera.meshes.push_back({MeshKind::Cube, box({0, 0, 0}, {2, 2, 2}), {1, 0, 0, 1}});
  Image skyOnly = shot(nanCamera, 32, 32);
  EXPECT_TRUE(looksLike(skyOnly.at(16, 16), kSky));
  Frame zeroQuat = nanCamera;
  zeroQuat.camera.position = {0, 0, -6};
  zeroQuat.camera.rotation = glm::quat(0, 0, 0, 0);
  EXPECT_TRUE(looksLike(shot(zeroQuat, 32, 32).at(16, 16), kSky));
}

TEST_F(RendererTest, CapturesOfTheSameFrameMatchAndSizesCanChange) {
  Frame f = flatSkyFrame();
  f.meshes.push_back({MeshKind::Sphere, box({0, 0, 0}, {2, 2, 2}), {0.2f, 0.8f, 0.3f, 1}});
  Image a = shot(f, 90, 160);
  Image b = shot(f, 90, 160);
  EXPECT_EQ(a.rgb, b.rgb);
  Image c = shot(f, 33, 17);
  EXPECT_FALSE(near(c.at(16, 8), kSky, 10));
  Image d = shot(f, 90, 160);
  EXPECT_EQ(a.rgb, d.rgb);
}

TEST_F(RendererTest, TopRowOfTheCaptureIsTheTopOfTheScreen) {
  Frame f = flatSkyFrame();
  f.draw3d = false;
  UiDraw q;
  q.rect = {0, 0, 1080, 100};  // a band along the top of the canvas
  q.color = {0, 0, 0, 1};
  f.ui.push_back(q);
  Image img = shot(f, 108, 192);
  EXPECT_TRUE(looksLike(img.at(50, 0), {0, 0, 0}, 1));
  EXPECT_TRUE(looksLike(img.at(50, 191), kSky));
}

TEST_F(RendererTest, AScaledViewIsStretchedOverTheScreenAndTheUiStaysAtFullSize) {
  Frame f = flatSkyFrame();
  f.meshes.push_back({MeshKind::Cube, box({0, 0, 0}, {2, 2, 2}), {0.9f, 0.1f, 0.1f, 1}});
  UiDraw band;
  band.rect = {0, 0, 1080, 300};  // the top of the canvas, down to a pixel edge of a 108x192 shot
  band.color = {0, 0, 0, 1};
  f.ui.push_back(band);
  Image full = shot(f, 108, 192);
  const int fullCalls = renderer_->lastDrawCalls();

  renderer_->setViewScale(0.3f);  // below the least: drawn at half size
  EXPECT_FLOAT_EQ(renderer_->viewScale(), 0.5f);
  Image half = shot(f, 108, 192);
  EXPECT_EQ(renderer_->lastDrawCalls(), fullCalls + 1);  // the stretched view
  renderer_->setViewScale(1.0f);
  Image again = shot(f, 108, 192);
  EXPECT_EQ(renderer_->lastDrawCalls(), fullCalls);

  // The view: the cube in the middle, the sky in the corners, as at full size.
  Rgb c = half.at(54, 110);
  EXPECT_GT(c.r, 120);
  EXPECT_LT(c.g, 80);
  EXPECT_TRUE(looksLike(half.at(0, 191), kSky, 2));
  EXPECT_TRUE(looksLike(half.at(107, 191), kSky, 2));
  // The UI's edge lands on the same row, as hard as at full size: it was not scaled (the flat sky
  // under it differs by its dithering at most).
  for (int x : {10, 54, 100}) {
    EXPECT_TRUE(looksLike(half.at(x, 29), {0, 0, 0}, 1)) << x;
    EXPECT_TRUE(looksLike(half.at(x, 31), kSky, 2)) << x;
    for (int y = 26; y < 34; ++y) {
      Rgb a = half.at(x, y), b = full.at(x, y);
      EXPECT_LE(std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}), 2)
          << x << "," << y;
    }
  }
  // The cube's edges are softer at half size (stretched), and back as they were at full size.
  int differing = 0;
  for (size_t i = 0; i < full.rgb.size(); ++i) differing += full.rgb[i] != half.rgb[i];
  EXPECT_GT(differing, 0);
  EXPECT_EQ(full.rgb, again.rgb);
}

TEST_F(RendererTest, AfterALostContextEverythingIsMadeAgainAndOldTexturesDrawPlain) {
  const uint8_t red[4] = {255, 0, 0, 255};
  TextureId old = renderer_->createTexture(1, 1, red, false);
  Frame f = flatSkyFrame();
  f.meshes.push_back({MeshKind::Sphere, box({0, 0, 0}, {2, 2, 2}), {0.2f, 0.8f, 0.2f, 1}});
  UiDraw label;
  label.kind = UiDraw::Kind::Text;
  label.rect = {0, 1400, 1080, 300};
  label.text = "Level 7";
  label.fontSize = 160;
  f.ui.push_back(label);
  UiDraw image;
  image.rect = {0, 0, 1080, 300};
  image.texture = old;
  image.color = {0, 0, 1, 1};
  f.ui.push_back(image);
  renderer_->setViewScale(0.75f);
  Image before = shot(f, 108, 192);
  EXPECT_TRUE(looksLike(before.at(54, 10), {0, 0, 0}, 2));  // blue times red

  // The test's context stays, so the old names merely leak in it; a browser's restored context
  // has none of them.
  std::string error;
  ASSERT_TRUE(renderer_->rebuildAfterContextLoss(error)) << error;
  EXPECT_FLOAT_EQ(renderer_->viewScale(), 0.75f);
  Image after = shot(f, 108, 192);
  renderer_->setViewScale(1.0f);
  EXPECT_TRUE(looksLike(after.at(54, 10), {0, 0, 1}, 2));  // unknown now: plain blue
  // Below the image the frame is drawn as before: the view, the sphere and the label's glyphs.
  for (int y = 40; y < 192; ++y)
    for (int x = 0; x < 108; ++x) ASSERT_EQ(after.at(x, y).g, before.at(x, y).g) << x << "," << y;
  EXPECT_NE(renderer_->createTexture(1, 1, red, false), old);
}

TEST_F(RendererTest, DrawRendersToTheWindowFramebuffer) {
  Frame f = flatSkyFrame();
  f.meshes.push_back({MeshKind::Cube, box({0, 0, 0}, {2, 2, 2}), {1, 0, 0, 1}});
  renderer_->draw(f, 64, 64);
  EXPECT_EQ(renderer_->lastDrawCalls(), 2);
  SDL_GL_SwapWindow(window_);
}

}  // namespace
}  // namespace kr
