// Per-component cost of the frame loop's Update walk, beside a plain loop of virtual
// calls over the same number of objects. The ratio is printed as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace {

constexpr int kCount = 10000;

struct Ticker : engine::Component {
  float value = 0;
  void Update() override { value += 1.0f; }
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};

struct PlainTicker : PlainBase {
  float value = 0;
  void Update() override { value += 1.0f; }
};

double RunPlain(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> objects;
  for (int i = 0; i < kCount; ++i) objects.push_back(std::make_unique<PlainTicker>());
  for (auto _ : state) {
    for (auto& o : objects) o->Update();
    benchmark::ClobberMemory();
  }
  return state.iterations() ? 1.0 : 0.0;
}

void BM_PlainVirtualLoop(benchmark::State& state) {
  RunPlain(state);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_FrameLoopUpdate(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < kCount; ++i) world.CreateGameObject("t").AddComponent<Ticker>();
  world.Step();  // Start everyone
  for (auto _ : state) {
    world.Step();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameLoopUpdate);

// Both in one run, timed alike, so the ratio is not skewed by the machine's mood.
// "ratio" compares with virtual calls on the very same components (what the loop's
// bookkeeping adds); "ratio_compact" with small objects packed side by side in memory
// (what the loop and the scattered heap layout of scene objects add together).
void BM_FrameLoopRatio(benchmark::State& state) {
  engine::World world;
  std::vector<engine::Component*> same;
  for (int i = 0; i < kCount; ++i)
    same.push_back(&world.CreateGameObject("t").AddComponent<Ticker>());
  world.Step();
  std::vector<std::unique_ptr<PlainBase>> compact;
  for (int i = 0; i < kCount; ++i) compact.push_back(std::make_unique<PlainTicker>());
  double loopNs = 0;
  double sameNs = 0;
  double compactNs = 0;
  using Clock = std::chrono::steady_clock;
  auto ns = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::nano>(b - a).count();
  };
  for (auto _ : state) {
    auto t0 = Clock::now();
    world.Step();
    auto t1 = Clock::now();
    for (engine::Component* c : same) c->Update();
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    for (auto& o : compact) o->Update();
    benchmark::ClobberMemory();
    auto t3 = Clock::now();
    loopNs += ns(t0, t1);
    sameNs += ns(t1, t2);
    compactNs += ns(t2, t3);
  }
  const double n = static_cast<double>(state.iterations()) * kCount;
  state.counters["ns_per_component"] = loopNs / n;
  state.counters["plain_ns_same_objects"] = sameNs / n;
  state.counters["plain_ns_compact"] = compactNs / n;
  state.counters["ratio"] = sameNs > 0 ? loopNs / sameNs : 0;
  state.counters["ratio_compact"] = compactNs > 0 ? loopNs / compactNs : 0;
}
BENCHMARK(BM_FrameLoopRatio);

}  // namespace

BENCHMARK_MAIN();
