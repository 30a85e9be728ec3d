// The game as a player runs it, on the largest level: kicked, and steered by the autopilot (whose
// own cost stays outside every figure). Each benchmark reports its figure as the frame budget
// states it, as counters:
//   BM_PhysicsStep       step_ratio: a game physics step (behaviours, Bullet, event delivery) over
//                        Bullet's own step inside it, the same world at the same moments: each
//                        is timed in its own run of the same steered play (which repeats bit for
//                        bit), so neither span holds the other's clock readings
//   BM_FrameHooks        hooks_us: per-frame hooks and routines, per frame
//   BM_WholeProcess      times_real_time, game_seconds: a whole `kickroll --headless` process from
//                        start to exit, replaying the steered run (kicked), or kicked and never
//                        steered (unsteered: the ball crashes and the death screen waits), for a
//                        minute of game time (a quarter of one when brief)
//   BM_FirstLoad         first_load_ms: the level's load in a fresh process, after the menu
//   BM_DrawnFrame        p50_ms, p90_ms, p99_ms: the harness's draw over the whole steered level
//                        at 1080x1920: each frame's game work, drawing and present, back to back
//                        with no wait for the display, in a real window when there is a display
//                        (windowed 1) or else offscreen and waited for (windowed 0); the full view
//                        (full) or dynamic resolution (auto: scale is the last frame's view scale);
//                        max_draw_calls: the most any frame issued
//   BM_DrawnMoment       p90_ms: frames after a crash and at the finish (the run's effects on
//                        screen), drawn offscreen and waited for; main_thread_ms: the calling
//                        thread's CPU time of a frame (median), the part more cores do not share
//   BM_FirstLevelFrame   first_frame_ms: from the level's load to its first frame drawn, textures
//                        read and uploaded, after the menu was drawn (shaders warm)
//   BM_DrawnRunMemory    resident_mb: peak resident memory of the game's own process (kickroll
//                        --script) playing the whole level steered, every frame drawn and
//                        presented in its real window at 1080x1920 (windowed 1; 0: no display,
//                        headless and offscreen)
// KICKROLL_BENCH_SHORT=1 in the environment runs each one briefly (CI prints, enforces nothing).
// The program runs itself for the fresh-process figures: `bench_level --child first-load LEVEL`.
// `bench_level --write-replay FILE [LEVEL]` writes the steered run's harness script (the one
// BM_WholeProcess replays; of the largest level unless named), for profiling the real process:
//   perf record -g build/release/kickroll --headless --scene Florida --script FILE
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "game/game.h"
#include "platform/app/harness.h"
#include "platform/app/session.h"
#include "platform/core/frame_probe.h"
#include "tests/autopilot.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool shortMode() {
  const char* s = std::getenv("KICKROLL_BENCH_SHORT");
  return s && *s && std::strcmp(s, "0") != 0;
}

std::string gSelf;  // this program, for fresh-process figures

// The level with the largest scene file among the countries (build indices 13 to 30).
const std::string& largestLevel() {
  static const std::string name = [] {
    kr::BuildList list = kr::BuildList::load(std::string(KICKROLL_SOURCE_ASSETS) + "/scenes");
    std::string best;
    uintmax_t bestSize = 0;
    for (int i = 13; i <= 30; ++i)
      if (const std::string* n = list.nameAt(i)) {
        std::error_code ec;
        uintmax_t size = fs::file_size(list.fileOf(*n), ec);
        if (!ec && size > bestSize) {
          bestSize = size;
          best = *n;
        }
      }
    return best;
  }();
  return name;
}

// The store files this process made for its sessions, removed when it exits (every session is gone
// by then), so runs leave nothing behind in /tmp.
std::vector<std::string>& storeFiles() {
  static std::vector<std::string> files;
  return files;
}
void removeStoreFiles() {
  std::error_code ec;
  for (const std::string& f : storeFiles())
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(f + suffix, ec);
}

// A real window needs a display; without one the drawn figures come from the offscreen target.
bool haveDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

std::unique_ptr<kr::Session> openAt(const std::string& scene, int width = 540, int height = 960,
                                    bool windowed = false) {
  static int count = 0;
  std::string prefs =
      "/tmp/kickroll-bench-" + std::to_string(getpid()) + "-" + std::to_string(count++) + ".db";
  fs::remove(prefs);
  storeFiles().push_back(prefs);
  kr::Options o;
  o.headless = !windowed;
  o.firstScene = scene;
  o.prefsFile = prefs;
  o.width = width;
  o.height = height;
  std::string error;
  auto s = kr::Session::open(o, kr::game::install, error, false);
  if (!s) std::fprintf(stderr, "bench_level: %s\n", error.c_str());
  return s;
}

// Plays the level from its start, steered, for up to `frames` frames or until the scene changes.
// `each` runs after every frame; the axis of every frame is kept in `axes` when given.
template <class Each>
int play(kr::Session& s, int frames, std::vector<float>* axes, Each each) {
  const std::string level = s.engine().activeSceneName();
  int played = 0;
  while (played < frames && s.engine().activeSceneName() == level) {
    float axis = kr::test::autopilotAxis(s.engine());
    s.engine().input().heldAxis = axis;
    if (axes) axes->push_back(axis);
    s.runFrame();
    ++played;
    each();
  }
  return played;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t rank = static_cast<size_t>(p * static_cast<double>(v.size()));
  return v[std::min(rank, v.size() - 1)];
}

// Runs a program to its end; its standard output, or nothing when it failed. `peakMb`, when given,
// receives the program's peak resident memory (the kernel's count for the finished child).
std::optional<std::string> runProcess(const std::vector<std::string>& argv, double* peakMb = nullptr) {
  std::string out = "/tmp/kickroll-bench-out-" + std::to_string(getpid()) + ".txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (peakMb) *peakMb = double(usage.ru_maxrss) / 1024.0;  // kilobytes
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove(out);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text.str();
}

// --- in-process figures, from one steered run -------------------------------------------------

struct SteeredRun {
  kr::FrameProbe probe;
  std::vector<float> axes;
  int frames = 0;
};

SteeredRun steeredRun(int frames, const std::string& level = largestLevel(), bool timeSteps = true,
                      bool timeBullet = true) {
  SteeredRun run;
  run.probe.timeSteps = timeSteps;
  run.probe.timeBullet = timeBullet;
  auto s = openAt(level);
  if (!s) return run;
  kr::FrameProbeSeam::attach(s->engine(), &run.probe);
  run.frames = play(*s, frames, &run.axes, [] {});
  kr::FrameProbeSeam::attach(s->engine(), nullptr);
  return run;
}

int runFrames() {
  return shortMode() ? 900 : 3600;  // a minute of game time, or a quarter of one
}

void BM_PhysicsStep(benchmark::State& state) {
  std::vector<double> ratios, stepUs, bulletUs;
  for (auto _ : state) {
    // Timed inside the game's step, Bullet's step would put its two clock readings (tens of
    // nanoseconds) into the game's figure: the two are timed in two runs of the same play.
    SteeredRun game = steeredRun(runFrames(), largestLevel(), true, false);
    SteeredRun bullet = steeredRun(runFrames(), largestLevel(), false, true);
    if (game.probe.steps == 0 || game.probe.stepSeconds <= 0 || bullet.probe.bulletSeconds <= 0) {
      state.SkipWithError("the level did not step");
      return;
    }
    if (game.axes != bullet.axes || game.probe.steps != bullet.probe.steps) {
      state.SkipWithError("the two runs of the same play went differently");
      return;
    }
    ratios.push_back(game.probe.stepSeconds / bullet.probe.bulletSeconds);
    stepUs.push_back(game.probe.stepSeconds * 1e6 / double(game.probe.steps));
    bulletUs.push_back(bullet.probe.bulletSeconds * 1e6 / double(bullet.probe.steps));
    state.counters["frames"] = game.frames;
  }
  state.counters["step_ratio"] = median(ratios);
  state.counters["step_us"] = median(stepUs);
  state.counters["bullet_us"] = median(bulletUs);
  state.SetLabel(largestLevel());
}
// Bullet on its own stepping every body of the level, none left out: each body as a box of its
// bounds where the level starts (still ones fixed, moving ones swaying about their place, so Bullet
// must move them each step) and the ball, a sphere driven forward at the level's speed as the game
// drives it. The game's step leaves out what is far from the ball: this is what it saves.
void BM_BulletAllBodies(benchmark::State& state) {
  auto s = openAt(largestLevel());
  if (!s) {
    state.SkipWithError("the level did not open");
    return;
  }
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -80, 0));
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  struct Mover {
    btRigidBody* body;
    btVector3 at;
  };
  std::vector<Mover> movers;
  btRigidBody* ball = nullptr;
  float speed = 28;
  for (auto& o : s->engine().scene()->objects()) {
    if (!o->body) continue;
    glm::vec3 lo, hi;
    o->body->bounds(lo, hi);
    const glm::vec3 half = glm::max((hi - lo) * 0.5f, glm::vec3(0.01f)), mid = (lo + hi) * 0.5f;
    const bool isBall = o->body->kind() == kr::BodyKind::Dynamic;
    shapes.push_back(
        isBall ? std::unique_ptr<btCollisionShape>(new btSphereShape(half.x))
               : std::unique_ptr<btCollisionShape>(new btBoxShape(btVector3(half.x, half.y, half.z))));
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(mid.x, mid.y, mid.z));
    motions.push_back(std::make_unique<btDefaultMotionState>(t));
    btVector3 inertia(0, 0, 0);
    const float mass = isBall ? 1.0f : 0.0f;
    if (isBall) shapes.back()->calculateLocalInertia(mass, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), shapes.back().get(), inertia)));
    btRigidBody* b = bodies.back().get();
    if (isBall) {
      ball = b;
      b->setActivationState(DISABLE_DEACTIVATION);
      b->setCcdMotionThreshold(half.x);
      b->setCcdSweptSphereRadius(half.x * 0.9f);
    } else if (o->body->kind() == kr::BodyKind::Kinematic) {
      b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b->setActivationState(DISABLE_DEACTIVATION);
      movers.push_back({b, t.getOrigin()});
    }
    world.addRigidBody(b);
  }
  if (!ball) {
    state.SkipWithError("the level has no ball");
    return;
  }
  const long steps = long(runFrames() * 5 / 6);  // a run's steps: 50 a second against 60 frames
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (long n = 0; n < steps; ++n) {
      for (size_t i = 0; i < movers.size(); ++i) {
        btTransform t;
        t.setIdentity();
        t.setOrigin(movers[i].at + btVector3(2.0f * std::sin(0.05f * float(n) + float(i)), 0, 0));
        movers[i].body->getMotionState()->setWorldTransform(t);
      }
      btVector3 v = ball->getLinearVelocity();
      ball->setLinearVelocity(btVector3(v.x(), v.y(), speed));
      world.stepSimulation(0.02f, 0);
    }
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  for (auto& b : bodies) world.removeRigidBody(b.get());
  state.counters["all_bodies_us"] = seconds * 1e6 / double(steps * std::max<int64_t>(1, state.iterations()));
  state.counters["bodies"] = double(bodies.size());
  state.SetLabel(largestLevel());
}
BENCHMARK(BM_BulletAllBodies)->Unit(benchmark::kMillisecond)->Iterations(shortMode() ? 1 : 3);

// Eleven pairs of runs: a ratio of two runs carries the noise of both, about 0.01 between pairs on
// a quiet machine (two runs that both time Bullet's step read 1.000 +-0.004), and its median
// settles only over more of them than a figure of one run.
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond)->Iterations(shortMode() ? 1 : 11);

void BM_FrameHooks(benchmark::State& state) {
  std::vector<double> hooks;
  for (auto _ : state) {
    SteeredRun run = steeredRun(runFrames());
    if (run.probe.frames == 0) {
      state.SkipWithError("no frames ran");
      return;
    }
    hooks.push_back(run.probe.hookSeconds * 1e6 / double(run.probe.frames));
  }
  state.counters["hooks_us"] = median(hooks);
  state.SetLabel(largestLevel());
}
BENCHMARK(BM_FrameHooks)->Unit(benchmark::kMillisecond)->Iterations(shortMode() ? 1 : 5);

// --- whole processes ------------------------------------------------------------------------

// A harness script that replays a steered run: the autopilot's axis frame by frame, exactly
// (Bullet repeats bit for bit), so the process spends nothing on steering.
// Each frame's axis and the command that plays it: `frames 1`, or `draw 1` to draw and present it.
std::string replayScript(const std::vector<float>& axes, const char* play = "frames 1") {
  std::string file = "/tmp/kickroll-bench-replay-" + std::to_string(getpid()) + ".txt";
  std::ofstream out(file);
  for (float a : axes) {
    char line[64];
    std::snprintf(line, sizeof line, "joystick %.9g\n%s\n", static_cast<double>(a), play);
    out << line;
  }
  return file;
}

void BM_WholeProcess(benchmark::State& state, bool steered) {
  std::string script, prefs = "/tmp/kickroll-bench-process-" + std::to_string(getpid()) + ".db";
  double gameSeconds = runFrames() / 60.0;
  if (steered) {
    SteeredRun run = steeredRun(runFrames());
    script = replayScript(run.axes);
    gameSeconds = double(run.axes.size()) / 60.0;
  } else {
    // The boy kicks the ball as ever and nobody steers: it rolls until it hits something.
    script = "/tmp/kickroll-bench-unsteered-" + std::to_string(getpid()) + ".txt";
    std::ofstream(script) << "frames " << runFrames() << "\n";
  }
  const std::vector<std::string> command = {KICKROLL_BINARY, "--headless", "--scene",  largestLevel(),
                                            "--prefs",       prefs,        "--script", script};
  std::vector<double> ratios;
  for (auto _ : state) {
    fs::remove(prefs);
    auto t0 = Clock::now();
    auto out = runProcess(command);
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!out) {
      state.SkipWithError("the whole process failed");
      break;
    }
    ratios.push_back(gameSeconds / wall);
  }
  if (!script.empty()) fs::remove(script);
  fs::remove(prefs);
  state.counters["times_real_time"] = median(ratios);
  state.counters["game_seconds"] = gameSeconds;
  state.SetLabel(largestLevel());
}
BENCHMARK_CAPTURE(BM_WholeProcess, kicked, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(shortMode() ? 1 : 5);
BENCHMARK_CAPTURE(BM_WholeProcess, unsteered, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(shortMode() ? 1 : 5);

// A fresh process times its first load of the level, after opening on the menu as the game does.
int childFirstLoad(const std::string& level) {
  auto s = openAt("Menu");
  if (!s) return 1;
  auto t0 = Clock::now();
  s->engine().loadNow(level);
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  std::printf("%.4f\n", ms);
  return 0;
}

void BM_FirstLoad(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    auto out = runProcess({gSelf, "--child", "first-load", largestLevel()});
    if (!out) {
      state.SkipWithError("the child process failed");
      return;
    }
    ms.push_back(std::atof(out->c_str()));
  }
  state.counters["first_load_ms"] = median(ms);
  state.SetLabel(largestLevel());
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond)->Iterations(shortMode() ? 3 : 11);

// --- drawn frames ------------------------------------------------------------------------------

// CPU time of the calling thread, ms: llvmpipe shades vertices and bins triangles here, serially,
// before its rasteriser threads take over, so this part of a frame does not shrink with more cores.
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// CPU time of the whole process, every thread, ms.
double processCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// One drawn frame's wall time and CPU times, ms.
struct FrameTimes {
  std::vector<double> wall, mainThread, allThreads;
  template <class Draw>
  void time(Draw draw) {
    auto t0 = Clock::now();
    double main0 = threadCpuMs(), all0 = processCpuMs();
    draw();
    wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    mainThread.push_back(threadCpuMs() - main0);
    allThreads.push_back(processCpuMs() - all0);
  }
  void report(benchmark::State& state) const {
    state.counters["p50_ms"] = percentile(wall, 0.5);
    state.counters["p90_ms"] = percentile(wall, 0.9);
    state.counters["main_thread_ms"] = percentile(mainThread, 0.5);
    state.counters["all_threads_ms"] = percentile(allThreads, 0.5);
  }
};

// The harness's draw over the whole level, steered by the autopilot before each frame (its own
// cost inside the frame's time: a few microseconds against milliseconds).
void BM_DrawnFrame(benchmark::State& state, bool automatic) {
  kr::Session::DrawFigures figures;
  int maxCalls = 0;
  const bool windowed = haveDisplay();
  for (auto _ : state) {
    // The steered run's length: the frames until the level ends.
    const long frames = steeredRun(1000000).frames;
    auto s = openAt(largestLevel(), 1080, 1920, windowed);
    std::string error;
    if (!s || frames == 0 || !s->drawFrames(frames, automatic, figures, error, [&] {
          maxCalls = std::max(maxCalls, s->lastDrawCalls());
          s->engine().input().heldAxis = kr::test::autopilotAxis(s->engine());
        })) {
      state.SkipWithError(error.empty() ? "the level could not be drawn" : error.c_str());
      return;
    }
  }
  state.counters["p50_ms"] = figures.p50;
  state.counters["p90_ms"] = figures.p90;
  state.counters["p99_ms"] = figures.p99;
  state.counters["frames"] = double(figures.frames);
  state.counters["scale"] = figures.scale;
  state.counters["windowed"] = windowed ? 1 : 0;
  state.counters["max_draw_calls"] = maxCalls;
  state.SetLabel(largestLevel());
}
BENCHMARK_CAPTURE(BM_DrawnFrame, full, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_DrawnFrame, auto, true) -> Unit(benchmark::kMillisecond) -> Iterations(1);

// The run's moments drawn: the frames after a crash (sparks, the shaken view, the fade) and at the
// finish (confetti over the level-complete panel), each timed as above.
enum class Moment { Crash, Finish };

void BM_DrawnMoment(benchmark::State& state, Moment moment) {
  FrameTimes times;
  int maxCalls = 0;
  for (auto _ : state) {
    auto s = openAt(largestLevel(), 1080, 1920);
    std::string error;
    int calls = 0;
    if (!s || !s->drawOffscreen(calls, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    play(*s, 300, nullptr, [] {});
    kr::Scene& scene = *s->engine().scene();
    kr::Object& player = *scene.find("Player");
    if (moment == Moment::Crash) {
      for (auto& o : scene.objects())
        if (o->tag() == "Obstacle" && o->position().z > player.position().z + 5) {
          player.setPosition(o->position() - glm::vec3(0, o->position().y - 0.5f, 2.0f));
          break;
        }
    } else {
      player.setPosition(scene.find("Finish")->position() - glm::vec3(0, 0, 3));
    }
    for (int i = 0; i < 40; ++i) {
      s->runFrame();
      times.time([&] { s->drawOffscreen(calls, error); });
      maxCalls = std::max(maxCalls, calls);
    }
  }
  times.report(state);
  state.counters["max_draw_calls"] = maxCalls;
  state.SetLabel(largestLevel());
}
BENCHMARK_CAPTURE(BM_DrawnMoment, crash, Moment::Crash)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_DrawnMoment, finish, Moment::Finish)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstLevelFrame(benchmark::State& state) {
  FrameTimes times;
  for (auto _ : state) {
    auto s = openAt("Menu", 1080, 1920);
    std::string error;
    int calls = 0;
    if (!s || !s->drawOffscreen(calls, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // From the load to the first frame on screen: the scene, its first frame's work, and the
    // frame drawn with its textures read and uploaded.
    times.time([&] {
      s->engine().loadNow(largestLevel());
      s->runFrame();
      s->drawOffscreen(calls, error);
    });
  }
  state.counters["first_frame_ms"] = median(times.wall);
  state.counters["main_thread_ms"] = median(times.mainThread);
  state.counters["all_threads_ms"] = median(times.allThreads);
  state.SetLabel(largestLevel());
}
BENCHMARK(BM_FirstLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(shortMode() ? 1 : 5);

// The game itself, `kickroll --script` in its real window at 1080x1920 (on the display, or the
// virtual one bench.sh starts), replays the steered run to the level's end, each frame drawn and
// presented (`draw 1`); its peak resident memory is the kernel's count for the finished process.
// With no display at all it runs headless and draws offscreen (windowed 0).
void BM_DrawnRunMemory(benchmark::State& state) {
  const std::string prefs = "/tmp/kickroll-bench-memory-" + std::to_string(getpid()) + ".db";
  const SteeredRun run = steeredRun(1000000);  // to the level's end
  const std::string script = replayScript(run.axes, "draw 1");
  std::vector<std::string> command = {KICKROLL_BINARY, "--scene", largestLevel(), "--size", "1080x1920",
                                      "--prefs",       prefs,     "--script",     script};
  if (!haveDisplay()) command.insert(command.begin() + 1, "--headless");
  std::vector<double> mb;
  for (auto _ : state) {
    fs::remove(prefs);
    double peak = 0;
    if (!runProcess(command, &peak)) {
      state.SkipWithError("the game's process failed");
      break;
    }
    mb.push_back(peak);
  }
  fs::remove(script);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(prefs + suffix);
  state.counters["resident_mb"] = median(mb);
  state.counters["frames"] = double(run.axes.size());
  state.counters["windowed"] = haveDisplay() ? 1 : 0;
  state.SetLabel(largestLevel());
}
BENCHMARK(BM_DrawnRunMemory)->Unit(benchmark::kMillisecond)->Iterations(shortMode() ? 1 : 3);

}  // namespace

int main(int argc, char** argv) {
  gSelf = fs::canonical("/proc/self/exe").string();
  storeFiles();  // made before the exit hook is set, so it outlives the hook
  std::atexit(removeStoreFiles);
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
    if (std::strcmp(argv[2], "first-load") == 0) return childFirstLoad(argv[3]);
    return 2;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-replay") == 0) {
    const std::string level = argc == 4 ? argv[3] : largestLevel();
    SteeredRun run = steeredRun(runFrames(), level);
    std::string script = replayScript(run.axes);
    std::error_code ec;
    fs::copy_file(script, argv[2], fs::copy_options::overwrite_existing, ec);
    fs::remove(script);
    if (ec) {
      std::fprintf(stderr, "bench_level: %s: %s\n", argv[2], ec.message().c_str());
      return 2;
    }
    std::printf("%s: %zu frames of %s\n", argv[2], run.axes.size(), level.c_str());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // A fresh process starts some milliseconds later when SDL2, its mixer, epoxy and fontconfig are
  // linked (the loader maps them and the sixty libraries they bring before main): the table says
  // which build its whole-process and first-load rows measured.
  benchmark::AddCustomContext("libraries", KICKROLL_LIBRARIES_OPENED_LATE ? "opened late" : "linked");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
