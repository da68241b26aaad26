#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/WorkRunner.h"

namespace engine {

// Work done off the frame loop and continued on the main thread:
//
//   work.Run<Table>([text] { return Parse(text); }, [self](Table table) { ... });
//
// The work goes to the platform's worker (WorkRunner); the continuation runs on the main
// thread at the Routines stage of a later frame, never in the frame the work was asked
// for, never on the worker. Where the platform has no threads, the work itself runs at
// that later Routines stage, just before its continuation. Continuations run in the
// order the work was asked for.
//
// By default a Routines stage waits for work due in it that the worker has not finished,
// so a headless run gets every result in the frame after its request, reproducibly. The
// window turns that off: a result then arrives at the first Routines stage after the
// worker is done.
class BackgroundWork final : public WorldService {
 public:
  explicit BackgroundWork(World& world);
  // Waits for the work under way; continuations not yet run are dropped.
  ~BackgroundWork() override;
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // The runner for the work asked for from now on (tests, other platforms).
  void SetRunner(std::unique_ptr<WorkRunner> runner);
  void SetWaitsForWork(bool waits) { waitsForWork_ = waits; }
  bool WaitsForWork() const { return waitsForWork_; }

  // `work` must not touch the world: give it copies. `then` gets its result.
  template <class R>
  void Run(std::function<R()> work, std::function<void(R)> then) {
    auto result = std::make_shared<std::optional<R>>();
    Submit([work = std::move(work), result] { result->emplace(work()); },
           [then = std::move(then), result] {
             if (then) then(std::move(**result));
           });
  }

  // Work asked for whose continuation has not run yet.
  int PendingCount() const { return static_cast<int>(jobs_.size()); }

 private:
  struct Job {
    std::function<void()> work;
    std::function<void()> then;
    std::int64_t requestFrame = 0;
    bool posted = false;  // on the worker; else this service runs it
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
  };

  void Submit(std::function<void()> work, std::function<void()> then);
  void Continue();
  // Whether the job's result is in, running or awaiting it as needed.
  bool Finish(Job& job);

  World& world_;  // owns this service
  std::unique_ptr<WorkRunner> runner_;
  std::vector<std::shared_ptr<Job>> jobs_;  // in request order
  bool waitsForWork_ = true;
};

}  // namespace engine
