// A level as the game runs it, headless: the whole of Romania by the autopilot against real time,
// one game physics step against Bullet's bare step of the same world, the per-frame hooks, and the
// load of the largest level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "game/game.h"
#include "platform/app/session.h"
#include "platform/core/scene_loader.h"
#include "tests/autopilot.h"

namespace {

std::unique_ptr<kr::Session> openAt(const std::string& scene) {
  static const std::string prefs = "/tmp/kickroll-bench-level.db";
  std::filesystem::remove(prefs);
  kr::Options o;
  o.headless = true;
  o.firstScene = scene;
  o.prefsFile = prefs;
  std::string error;
  auto s = kr::Session::open(o, kr::game::install, error, false);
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

// Drawing Romania as a player sees it, at the 1080x1920 reference size, read back included: rolling,
// in the frames after a crash (sparks, the shaken view, the fade starting), and at the finish
// (confetti over the level-complete panel).
enum class Moment { Rolling, Crash, Finish };

void BM_DrawRomania(benchmark::State& state) {
  kr::Options o;
  o.headless = true;
  o.firstScene = "Romania";
  o.prefsFile = "/tmp/kickroll-bench-draw.db";
  o.width = 1080;
  o.height = 1920;
  std::string error;
  auto s = kr::Session::open(o, kr::game::install, error, false);
  for (int i = 0; i < 300; ++i) {
    s->engine().input().heldAxis = kr::test::autopilotAxis(s->engine());
    s->runFrame();
  }
  const auto moment = static_cast<Moment>(state.range(0));
  kr::Scene& scene = *s->engine().scene();
  kr::Object& player = *scene.find("Player");
  if (moment == Moment::Crash) {
    for (auto& obj : scene.objects())
      if (obj->tag() == "Obstacle" && obj->position().z > player.position().z + 5) {
        player.setPosition(obj->position() - glm::vec3(0, obj->position().y - 0.5f, 2.0f));
        break;
      }
    for (int i = 0; i < 6; ++i) s->runFrame();
  } else if (moment == Moment::Finish) {
    player.setPosition(scene.find("Finish")->position() - glm::vec3(0, 0, 3));
    for (int i = 0; i < 40; ++i) s->runFrame();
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
  state.counters["draw_calls"] = s->lastDrawCalls();
}
BENCHMARK(BM_DrawRomania)
    ->ArgName("rolling0_crash1_finish2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_LoadLargestLevel(benchmark::State& state) {
  auto s = openAt("Menu");
  for (auto _ : state) s->engine().loadNow("Florida");
}
BENCHMARK(BM_LoadLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
