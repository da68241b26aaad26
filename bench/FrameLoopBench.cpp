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
void BM_FrameLoopRatio(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < kCount; ++i) world.CreateGameObject("t").AddComponent<Ticker>();
  world.Step();
  std::vector<std::unique_ptr<PlainBase>> plain;
  for (int i = 0; i < kCount; ++i) plain.push_back(std::make_unique<PlainTicker>());
  double loopNs = 0;
  double plainNs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    world.Step();
    auto t1 = std::chrono::steady_clock::now();
    for (auto& o : plain) o->Update();
    benchmark::ClobberMemory();
    auto t2 = std::chrono::steady_clock::now();
    loopNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["ns_per_component"] = loopNs / static_cast<double>(state.iterations()) / kCount;
  state.counters["plain_ns_per_object"] = plainNs / static_cast<double>(state.iterations()) / kCount;
  state.counters["ratio"] = plainNs > 0 ? loopNs / plainNs : 0;
}
BENCHMARK(BM_FrameLoopRatio);

}  // namespace

BENCHMARK_MAIN();
