// A level as the game runs it, headless: the whole of Romania by the autopilot against real time,
// one game physics step against Bullet's bare step of the same world, the per-frame hooks, and the
// load of the largest level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "game/state/cross_scene_state.h"
#include "platform/app/session.h"
#include "platform/core/scene_loader.h"
#include "tests/autopilot.h"

namespace {

std::unique_ptr<kr::Session> openAt(const std::string& scene) {
  kr::game::state() = kr::game::CrossSceneState{};
  static const std::string prefs = "/tmp/kickroll-bench-level.db";
  std::filesystem::remove(prefs);
  kr::Options o;
  o.headless = true;
  o.firstScene = scene;
  o.prefsFile = prefs;
  std::string error;
  auto s = kr::Session::open(o, error, false);
  if (!s) std::fprintf(stderr, "%s\n", error.c_str());
  return s;
}

// A running Romania: kicked off and rolling, halfway to the first checkpoint.
std::unique_ptr<kr::Session> rolling() {
  auto s = openAt("Romania");
  for (int i = 0; i < 300; ++i) {
    s->engine().input().heldAxis = kr::test::autopilotAxis(s->engine());
    s->runFrame();
  }
  return s;
}

void BM_RomaniaByAutopilot(benchmark::State& state) {
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    auto s = openAt("Romania");
    auto t0 = std::chrono::steady_clock::now();
    int frames = 0;
    while (s->engine().activeSceneName() == "Romania" && frames < 60 * 120) {
      s->engine().input().heldAxis = kr::test::autopilotAxis(s->engine());
      s->runFrame();
      ++frames;
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    gameSeconds += frames / 60.0;
    if (s->engine().activeSceneName() != "EndLevelMenu") state.SkipWithError("the autopilot did not finish");
  }
  state.counters["timesRealTime"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_RomaniaByAutopilot)->Unit(benchmark::kMillisecond)->Iterations(3);

// The autopilot's own cost, so it can be taken out of the figure above.
void BM_AutopilotDecision(benchmark::State& state) {
  auto s = rolling();
  for (auto _ : state) benchmark::DoNotOptimize(kr::test::autopilotAxis(s->engine()));
}
BENCHMARK(BM_AutopilotDecision)->Unit(benchmark::kMicrosecond);

void BM_GamePhysicsStep(benchmark::State& state) {
  auto s = rolling();
  s->engine().input().heldAxis = 0.3f;
  for (auto _ : state) s->engine().physicsStep();
}
BENCHMARK(BM_GamePhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
  auto s = rolling();
  kr::Object* player = s->engine().scene()->find("Player");
  for (auto _ : state) {
    player->body->setVelocity({4.5f, 0, 28});  // what the motion rule would set, so the world matches
    s->engine().physics().stepBulletOnly(kr::Time::kPhysicsStep);
  }
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

void BM_FrameHooks(benchmark::State& state) {
  auto s = rolling();
  auto& objects = s->engine().scene()->objects();
  for (auto _ : state)
    for (auto& o : objects)
      if (o->activeInHierarchy())
        for (auto& b : o->behaviours)
          if (b->enabled()) b->update();
}
BENCHMARK(BM_FrameHooks)->Unit(benchmark::kMicrosecond);

// Drawing Romania as a player sees it, at the 1080x1920 reference size, read back included.
void BM_DrawRomania(benchmark::State& state) {
  kr::game::state() = kr::game::CrossSceneState{};
  kr::Options o;
  o.headless = true;
  o.firstScene = "Romania";
  o.prefsFile = "/tmp/kickroll-bench-draw.db";
  o.width = 1080;
  o.height = 1920;
  std::string error;
  auto s = kr::Session::open(o, error, false);
  for (int i = 0; i < 300; ++i) {
    s->engine().input().heldAxis = kr::test::autopilotAxis(s->engine());
    s->runFrame();
  }
  std::vector<uint8_t> rgb;
  if (!s->capture(rgb, error)) state.SkipWithError(error.c_str());
  // The machine's other work makes single frames noisy: the best frame shows what drawing costs.
  double best = 1e9;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    s->capture(rgb, error);
    best = std::min(best,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["best_ms"] = best;
}
BENCHMARK(BM_DrawRomania)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadLargestLevel(benchmark::State& state) {
  auto s = openAt("Menu");
  for (auto _ : state) s->engine().loadNow("Florida");
}
BENCHMARK(BM_LoadLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
