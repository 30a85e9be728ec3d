// The renderer on a level-like frame at 1080x1920 (offscreen SDL window, llvmpipe): 800 lit
// boxes of a few colours, 50 spheres, a trail, 20 labels and quads. Reports ms per frame (with
// glFinish inside the timing) and draw calls. Also saves the frame as a PNG to look at:
//   bench_render [--png=/tmp/render-check.png] [benchmark flags]
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/render/gl_api.h"
#include "platform/render/renderer.h"

namespace {

// Drives a GL renderer with one fixed frame built in code and times it through Google Benchmark.
// main() strips its own flag, has setUp() fill the globals below, saves the frame once as a
// picture, then runs the registered benchmarks. These and savePng() reach the renderer through
// gRenderer, so setUp() must succeed before them and tearDown() must come after the last. Each
// benchmark uploads the ground texture, builds the frame and renders it once untimed, then passes
// a drawing lambda to timeFrames(), which does the measuring.
SDL_Window* gWindow = nullptr;
SDL_GLContext gContext = nullptr;
std::unique_ptr<kr::Renderer> gRenderer;
// Defined after gRenderer, so static destruction would end the log first; tearDown() drops the
// renderer, which was made with this log, before main() returns.
kr::DebugLog gLog;

constexpr int kWidth = 1080, kHeight = 1920;

// CPU seconds of the calling thread: llvmpipe runs vertex shading and binning here, serially,
// before its rasteriser threads take over.
double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Times `body` per iteration (wall, manual time) and reports the fastest frame (least disturbed
// by other processes on a shared machine) and the main thread's share.
template <typename Body>
void timeFrames(benchmark::State& state, Body body) {
  // The start value of 1e9 seconds is there to be beaten by the first frame. The CPU clock is read
  // once out here, so its figure also includes the loop's own bookkeeping.
  double best = 1e9, cpuStart = threadCpuSeconds();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    body();
    // GL calls may only queue work; without this wait the second clock reading could come before
    // the frame is rendered.
    kr::render::glFinish();
    auto end = std::chrono::steady_clock::now();
    double s = std::chrono::duration<double>(end - start).count();
    best = std::min(best, s);
    // The reported time comes from this value, which is why the benchmarks calling timeFrames()
    // are registered with UseManualTime().
    state.SetIterationTime(s);
  }
  // At least 1, so the division below never meets zero. As an example, 0.5 CPU seconds over 100
  // frames gives 0.5 * 1000 / 100 = 5 ms per frame.
  double frames = double(std::max<int64_t>(1, state.iterations()));
  state.counters["best_ms"] = best * 1e3;
  state.counters["main_thread_ms"] = (threadCpuSeconds() - cpuStart) * 1e3 / frames;
  state.counters["draw_calls"] = gRenderer->lastDrawCalls();
}

// The matrix is translate * rotate * scale, so a vertex is scaled first, then turned about the
// mesh's own origin, then moved. Scaling last would stretch the position as well.
glm::mat4 box(glm::vec3 at, glm::vec3 size, float yawDegrees = 0) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
  if (yawDegrees != 0) m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  return glm::scale(m, size);
}

// A small repeating tile for the ground: soft checks, so textured meshes are exercised too.
kr::TextureId groundTexture(kr::Renderer& r) {
  const int n = 64;
  std::vector<uint8_t> px(size_t(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Two 32-pixel checks fit each way, so the pattern joins up when the tile repeats. Pixel
      // (40, 10) gives 1 + 0 = 1, which is odd, so it takes the darker 236.
      bool check = ((x / 32) + (y / 32)) % 2 == 0;
      // The first row and column of each check are darkened to draw a thin seam: 255 becomes 229
      // and 236 becomes 212, since the cast below truncates.
      float edge = (x % 32 == 0 || y % 32 == 0) ? 0.9f : 1.0f;
      uint8_t v = uint8_t((check ? 255 : 236) * edge);
      uint8_t* p = &px[(size_t(y) * n + size_t(x)) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  return r.createTexture(n, n, px.data(), true);
}

// Uses no clock and no random numbers, so each call with the same texture gives the same frame and
// timings can be compared between runs. The mesh list ends at 853: 800 boxes, 50 spheres and 3
// gate pieces.
kr::Frame levelFrame(kr::TextureId ground) {
  using namespace kr;
  Frame f;
  f.environment.skyTop = {0.22f, 0.50f, 0.92f};
  f.environment.skyHorizon = {0.78f, 0.89f, 1.0f};
  f.environment.sunDirection = {-0.45f, -1.0f, 0.55f};
  f.environment.fogStart = 60;
  f.environment.fogEnd = 260;
  // Behind and above the ball, looking down the course (+z).
  const glm::vec3 ball(0.5f, 0.5f, 6);
  // This puts the camera at (0.5, 6, -3). The ball is then about 31 degrees below the horizontal;
  // with the 22 degree downward tilt it sits about 9 degrees under the centre of the view.
  f.camera.position = ball + glm::vec3(0, 5.5f, -9);
  f.camera.rotation = glm::angleAxis(glm::radians(22.0f), glm::vec3(1, 0, 0));
  f.camera.fovDegrees = 62;

  // Ground: tiles along a long course, alternating two greens, 4 wide.
  const glm::vec4 grassA{0.42f, 0.78f, 0.35f, 1}, grassB{0.36f, 0.70f, 0.31f, 1};
  // A running total shared by the three box loops, whose limits are totals and not sizes: ground
  // up to 600, kerbs up to 760 (160 of them), obstacles up to 800 (40). Raising an early limit
  // takes boxes from the later groups.
  int count = 0;
  for (int row = 0; row < 150 && count < 600; ++row)
    for (int col = 0; col < 4; ++col, ++count)
      f.meshes.push_back({MeshKind::Cube,
                          box({float(col) * 2.5f - 3.75f, -0.5f, float(row) * 2.5f}, {2.5f, 1, 2.5f}),
                          (row + col) % 2 ? grassA : grassB, ground, 1.0f});
  // Borders: white/red kerbs down both sides.
  for (int i = 0; count < 760; ++i) {
    // Even i is the left side and odd i the right, and i / 2 is the step along the course. Colours
    // change every two values of i, so facing kerbs match: i = 4 and i = 5 are both white at z =
    // 4.
    const glm::vec4 kerb = i % 4 < 2 ? glm::vec4(0.95f, 0.95f, 0.95f, 1) : glm::vec4(0.90f, 0.22f, 0.20f, 1);
    float side = i % 2 ? 5.4f : -5.4f;
    f.meshes.push_back({MeshKind::Cube, box({side, 0.35f, float(i / 2) * 2.0f}, {0.6f, 0.7f, 2.0f}), kerb});
    ++count;
  }
  // Obstacles: boxy animals, people and cars in bright colours.
  const glm::vec4 palette[] = {{0.98f, 0.66f, 0.15f, 1},
                               {0.30f, 0.55f, 0.95f, 1},
                               {0.95f, 0.35f, 0.55f, 1},
                               {0.60f, 0.40f, 0.85f, 1},
                               {0.98f, 0.85f, 0.25f, 1}};
  for (int i = 0; count < 800; ++i, ++count) {
    float z = 14.0f + float(i) * 9.0f;
    // Multiplying by 7 modulo 5 visits the lanes in the order 0, 2, 4, 1, 3, so neighbouring
    // obstacles don't line up. For i = 3, 21 % 5 = 1 gives x = -1.8, with z = 41, height 0.8 and
    // yaw 51 % 40 - 20 = -9 degrees.
    float x = float((i * 7) % 5) * 1.8f - 3.6f;
    float h = 0.8f + float(i % 3) * 0.5f;
    f.meshes.push_back({MeshKind::Cube,
                        box({x, h * 0.5f, z}, {1.4f, h, 1.0f + float(i % 2)}, float(i * 17 % 40) - 20),
                        palette[i % 5]});
  }
  // Spheres: the ball plus coins/bumpers.
  f.meshes.push_back({MeshKind::Sphere, box(ball, {1, 1, 1}), {0.98f, 0.98f, 1.0f, 1}});
  for (int i = 0; i < 49; ++i) {
    float z = 10.0f + float(i) * 3.0f;
    float x = std::sin(float(i) * 0.6f) * 2.5f;
    f.meshes.push_back({MeshKind::Sphere, box({x, 0.7f, z}, {0.7f, 0.7f, 0.7f}), {1.0f, 0.80f, 0.15f, 1}});
  }
  // Checkpoint gate: two posts and a translucent banner.
  f.meshes.push_back({MeshKind::Cylinder, box({-4.6f, 2, 30}, {0.5f, 4, 0.5f}), {0.95f, 0.95f, 0.95f, 1}});
  f.meshes.push_back({MeshKind::Cylinder, box({4.6f, 2, 30}, {0.5f, 4, 0.5f}), {0.95f, 0.95f, 0.95f, 1}});
  f.meshes.push_back({MeshKind::Cube, box({0, 3.6f, 30}, {9.2f, 0.8f, 0.2f}), {0.20f, 0.75f, 1.0f, 0.75f}});
  // A trail behind the ball.
  kr::TrailDraw trail;
  trail.color = {1.0f, 1.0f, 1.0f, 0.7f};
  trail.width = 0.7f;
  // Inclusive, so there are 25 points with t running from exactly 0 to 1: z goes from 0, six units
  // behind the ball, up to the ball's own z of 6.
  for (int i = 0; i <= 24; ++i) {
    float t = float(i) / 24.0f;
    trail.points.push_back({ball.x + std::sin(t * 3.0f) * 0.6f - 0.4f, 0.15f, ball.z - 6.0f * (1 - t)});
  }
  f.trails.push_back(trail);

  // HUD: top bar with score, coins and level; pause button; a joystick; labels.
  const glm::vec4 shade{0.05f, 0.08f, 0.18f, 0.45f};
  // The three helpers append to f.ui in call order, so a panel is added before the things that lie
  // on it. The HUD positions are written for 1080x1920 and don't follow kWidth or kHeight.
  auto quad = [&](UiRect r, glm::vec4 c, float radius, bool shadow = false) {
    UiDraw d;
    d.kind = UiDraw::Kind::Quad;
    d.rect = r;
    d.color = c;
    d.cornerRadius = radius;
    if (shadow) d.shadowColor = {0.05f, 0.08f, 0.18f, 0.30f};
    f.ui.push_back(d);
  };
  auto text = [&](UiRect r, const std::string& s, float size, glm::vec4 c, TextAlign a) {
    UiDraw d;
    d.kind = UiDraw::Kind::Text;
    d.rect = r;
    d.text = s;
    d.fontSize = size;
    d.color = c;
    d.align = a;
    d.shadowColor = shade;
    f.ui.push_back(d);
  };
  auto circle = [&](UiRect r, glm::vec4 c, float stroke) {
    UiDraw d;
    d.kind = UiDraw::Kind::Circle;
    d.rect = r;
    d.color = c;
    // Circles have no rounded corners, so the same field carries the stroke width; the coin's body
    // and the joystick's knob pass 0.
    d.cornerRadius = stroke;
    f.ui.push_back(d);
  };
  const glm::vec4 panel{0.08f, 0.12f, 0.22f, 0.55f}, white{1, 1, 1, 1}, gold{1.0f, 0.84f, 0.25f, 1};
  quad({40, 60, 340, 120}, panel, 36, true);
  text({40, 72, 340, 40}, "SCORE", 30, {1, 1, 1, 0.75f}, TextAlign::Centre);
  text({40, 108, 340, 60}, "12,480", 54, white, TextAlign::Centre);
  quad({400, 60, 280, 120}, panel, 36, true);
  circle({428, 90, 60, 60}, gold, 0);
  circle({440, 102, 36, 36}, {0.95f, 0.62f, 0.10f, 1}, 5);
  text({505, 60, 170, 120}, "x 37", 50, white, TextAlign::Left);
  quad({700, 60, 220, 120}, panel, 36, true);
  text({700, 60, 220, 120}, "LVL 7", 46, white, TextAlign::Centre);
  quad({950, 60, 90, 120}, panel, 36, true);
  quad({978, 92, 12, 56}, white, 4);
  quad({1000, 92, 12, 56}, white, 4);
  text({0, 230, 1080, 120}, "CHECKPOINT!", 92, gold, TextAlign::Centre);
  text({0, 340, 1080, 60}, "Dodge the sheep, grab the coins", 40, {1, 1, 1, 0.92f}, TextAlign::Centre);
  quad({240, 440, 600, 16}, {0, 0, 0, 0.25f}, 8);
  // The fill is 390 of the track's 600 wide, which is the 65% in the label below; change them
  // together.
  quad({240, 440, 390, 16}, {0.35f, 0.9f, 0.45f, 1}, 8);
  text({240, 462, 600, 50}, "65% of the course", 32, white, TextAlign::Right);
  circle({390, 1500, 300, 300}, {1, 1, 1, 0.35f}, 14);
  circle({480, 1590, 120, 120}, {1, 1, 1, 0.8f}, 0);
  quad({40, 1800, 300, 80}, panel, 40, true);
  text({40, 1800, 300, 80}, "BEST 15,200", 36, white, TextAlign::Centre);
  quad({740, 1800, 300, 80}, panel, 40, true);
  text({740, 1800, 300, 80}, "01:24.6", 40, white, TextAlign::Centre);
  text({40, 1720, 1000, 60}, "Tip: tilt the stick to steer", 30, {1, 1, 1, 0.85f}, TextAlign::Left);
  text({0, 560, 1080, 40}, "Tap to jump", 30, white, TextAlign::Centre);
  return f;
}

bool setUp() {
  // SDL picks its video driver inside SDL_Init, so this has to come first; the final 1 replaces a
  // value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return false;
  }
  // The GL attributes apply to windows and contexts created afterwards, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  gWindow = SDL_CreateWindow("bench_render", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!gWindow) return false;
  // SDL also makes the new context current on this thread, which the renderer needs for its GL
  // calls.
  gContext = SDL_GL_CreateContext(gWindow);
  if (!gContext) return false;
  gRenderer = kr::makeGlRenderer(gLog);
  return gRenderer != nullptr;
}

// Undoes setUp() in reverse, with the renderer going while its context still exists. The null
// checks let it follow a setUp() that stopped halfway. It doesn't clear the window and context
// pointers, so it is to be called once.
void tearDown() {
  gRenderer.reset();
  if (gContext) SDL_GL_DeleteContext(gContext);
  if (gWindow) SDL_DestroyWindow(gWindow);
  SDL_Quit();
}

void BM_LevelFrame(benchmark::State& state) {
  kr::Frame frame = levelFrame(groundTexture(*gRenderer));
  std::vector<uint8_t> pixels = gRenderer->capture(frame, kWidth, kHeight);  // warm caches and atlas
  timeFrames(state, [&] {
    // Includes the read-back of the pixels to memory, which BM_LevelFrameDrawOnly leaves out.
    pixels = gRenderer->capture(frame, kWidth, kHeight);
    benchmark::DoNotOptimize(pixels.data());
  });
  state.counters["meshes"] = double(frame.meshes.size());
}
BENCHMARK(BM_LevelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame without the read-back: what a game frame costs (draw into the 1080x1920 window
// with glFinish, as the swap would wait for it).
void BM_LevelFrameDrawOnly(benchmark::State& state) {
  kr::Frame frame = levelFrame(groundTexture(*gRenderer));
  // The pixels are dropped; the call is here for its warming effect, so first-use work stays out
  // of the timed frames.
  gRenderer->capture(frame, kWidth, kHeight);
  timeFrames(state, [&] { gRenderer->draw(frame, kWidth, kHeight); });
}
BENCHMARK(BM_LevelFrameDrawOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Parts of the frame alone, to see where the time goes.
enum class Part { Sky, Meshes, MeshesUntextured, Ui };
// Cuts the full frame down to one part. The environment and draw3d stay as they were for both mesh
// parts, so whatever the Sky part costs is in their times too. MeshesUntextured affects the ground
// tiles, the meshes that were given a texture.
void BM_FramePart(benchmark::State& state, Part part) {
  kr::Frame frame = levelFrame(groundTexture(*gRenderer));
  if (part == Part::Sky) {
    frame.meshes.clear();
    frame.trails.clear();
    frame.ui.clear();
  } else if (part == Part::Meshes || part == Part::MeshesUntextured) {
    frame.trails.clear();
    frame.ui.clear();
    if (part == Part::MeshesUntextured)
      for (auto& m : frame.meshes) m.texture = 0;
  } else {
    frame.draw3d = false;
  }
  gRenderer->draw(frame, kWidth, kHeight);
  // Waits for the warm-up draw to end, or its remaining work would be charged to the first timed
  // frame.
  kr::render::glFinish();
  timeFrames(state, [&] { gRenderer->draw(frame, kWidth, kHeight); });
}
BENCHMARK_CAPTURE(BM_FramePart, sky, Part::Sky)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramePart, meshes, Part::Meshes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramePart, meshes_untextured, Part::MeshesUntextured)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FramePart, ui, Part::Ui)->UseManualTime()->Unit(benchmark::kMillisecond);

bool savePng(const std::string& path) {
  kr::Frame frame = levelFrame(groundTexture(*gRenderer));
  std::vector<uint8_t> rgb = gRenderer->capture(frame, kWidth, kHeight);
  // Expects tightly packed RGB, 1080 * 1920 * 3 = 6,220,800 bytes. An empty or short capture stops
  // here, before the PNG writer could read past the end of the buffer.
  if (rgb.size() != size_t(kWidth) * kHeight * 3) return false;
  return stbi_write_png(path.c_str(), kWidth, kHeight, 3, rgb.data(), kWidth * 3) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string png = "/tmp/render-check.png";
  std::vector<char*> args;
  // Starts at 0 so the program name stays first, where benchmark::Initialize expects it. With
  // several --png= flags the last one wins, and an empty path turns saving off.
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--png=", 6) == 0)
      png = argv[i] + 6;
    else
      args.push_back(argv[i]);
  }
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (!setUp()) {
    for (const auto& line : gLog.takeRecent()) std::fprintf(stderr, "%s\n", line.c_str());
    std::fprintf(stderr, "bench_render: no GL 3.3 context or renderer\n");
    tearDown();
    return 1;
  }
  // A failed save is only reported: the benchmarks still run and the exit code stays 0.
  if (!png.empty()) {
    if (savePng(png))
      std::fprintf(stderr, "bench_render: saved the frame to %s\n", png.c_str());
    else
      std::fprintf(stderr, "bench_render: could not save %s\n", png.c_str());
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tearDown();
  return 0;
}
