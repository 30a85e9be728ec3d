// The preference store's cost on the frame path, on a real file under /tmp:
//   BM_FrameCommit/N             one frame = N writes then commit(); mean time per frame.
//   BM_FrameCommitPercentiles/N  the same over 36,000 frames (ten minutes at 60 fps), each frame
//                                timed on its own: mean, p50, p99, p99.9 and max as counters.
//   BM_CommitNothingDirty        commit() in a frame that wrote nothing (most frames).
//   BM_GetInt / BM_GetString     reads, which come from the cache.
//   BM_CheckpointAfterAMinute    checkpoint() after 3,600 one-write frames (a scene change).
// The engine checkpoints at scene changes; the frame benchmarks do too, every 3,600 frames, outside
// the timed part, so the log stays the size it would be in the game.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/prefs/sqlite_store.h"

namespace {

constexpr int64_t kFramesPerScene = 3600;

// A store on a fresh file in a fresh /tmp folder, removed afterwards.
struct BenchStore {
  BenchStore() {
    char tmpl[] = "/tmp/kickroll-prefs-bench-XXXXXX";
    dir = ::mkdtemp(tmpl) ? tmpl : "";
    log.setEcho(false);
    store = kr::SqlitePreferenceStore::open(dir + "/prefs.db", log);
    // A realistic file: a few dozen settings and progress values.
    for (int i = 0; i < 48; ++i) store->setInt("progress.level" + std::to_string(i), i * 10);
    for (int i = 0; i < 16; ++i)
      store->setString("settings.s" + std::to_string(i), "value-" + std::to_string(i));
    store->checkpoint();
    for (int i = 0; i < 10; ++i) keys.push_back("run.stat" + std::to_string(i));
  }
  ~BenchStore() {
    store.reset();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  bool ok(benchmark::State& state) {
    if (dir.empty() || !store->persistent()) {
      state.SkipWithError("no store file under /tmp");
      return false;
    }
    return true;
  }
  std::string dir;
  kr::DebugLog log;
  std::unique_ptr<kr::SqlitePreferenceStore> store;
  std::vector<std::string> keys;
};

void BM_FrameCommit(benchmark::State& state) {
  BenchStore b;
  if (!b.ok(state)) return;
  const int writes = static_cast<int>(state.range(0));
  int32_t frame = 0;
  for (auto _ : state) {
    for (int w = 0; w < writes; ++w) b.store->setInt(b.keys[w], frame);
    b.store->commit();
    if (++frame % kFramesPerScene == 0) {
      state.PauseTiming();
      b.store->checkpoint();
      state.ResumeTiming();
    }
  }
  state.counters["writes_per_frame"] = writes;
}
BENCHMARK(BM_FrameCommit)->Arg(1)->Arg(10);

void BM_FrameCommitPercentiles(benchmark::State& state) {
  BenchStore b;
  if (!b.ok(state)) return;
  const int writes = static_cast<int>(state.range(0));
  std::vector<double> ns;
  ns.reserve(static_cast<size_t>(state.max_iterations));
  int32_t frame = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int w = 0; w < writes; ++w) b.store->setInt(b.keys[w], frame);
    b.store->commit();
    auto t1 = std::chrono::steady_clock::now();
    double d = std::chrono::duration<double, std::nano>(t1 - t0).count();
    ns.push_back(d);
    state.SetIterationTime(d * 1e-9);
    if (++frame % kFramesPerScene == 0) b.store->checkpoint();  // not timed: a scene change
  }
  std::sort(ns.begin(), ns.end());
  auto pct = [&](double p) {  // nearest rank
    auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(ns.size())));
    return ns[std::clamp<size_t>(rank, 1, ns.size()) - 1];
  };
  double sum = 0;
  for (double d : ns) sum += d;
  state.counters["mean_ns"] = sum / static_cast<double>(ns.size());
  state.counters["p50_ns"] = pct(0.50);
  state.counters["p99_ns"] = pct(0.99);
  state.counters["p999_ns"] = pct(0.999);
  state.counters["max_ns"] = ns.back();
}
BENCHMARK(BM_FrameCommitPercentiles)->Arg(1)->Arg(10)->Iterations(10 * kFramesPerScene)->UseManualTime();

void BM_CommitNothingDirty(benchmark::State& state) {
  BenchStore b;
  if (!b.ok(state)) return;
  for (auto _ : state) b.store->commit();
}
BENCHMARK(BM_CommitNothingDirty);

void BM_GetInt(benchmark::State& state) {
  BenchStore b;
  if (!b.ok(state)) return;
  std::vector<std::string> keys;
  for (int i = 0; i < 48; i += 6) keys.push_back("progress.level" + std::to_string(i));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.store->getInt(keys[i], -1));
    i = (i + 1) & 7;
  }
}
BENCHMARK(BM_GetInt);

void BM_GetString(benchmark::State& state) {
  BenchStore b;
  if (!b.ok(state)) return;
  const std::string key = "settings.s3", fallback;
  for (auto _ : state) benchmark::DoNotOptimize(b.store->getString(key, fallback));
}
BENCHMARK(BM_GetString);

void BM_CheckpointAfterAMinute(benchmark::State& state) {
  BenchStore b;
  if (!b.ok(state)) return;
  int32_t frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int f = 0; f < kFramesPerScene; ++f) {
      b.store->setInt(b.keys[0], ++frame);
      b.store->commit();
    }
    state.ResumeTiming();
    b.store->checkpoint();
  }
}
BENCHMARK(BM_CheckpointAfterAMinute)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
