#include "engine/routine/RoutineTask.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/routine/RoutineScheduler.h"

namespace engine {
namespace {
// Float frame deltas summed in double drift a little; 15 frames of 1/30 are 0.5 s.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

RoutineTask::RoutineTask(RoutineScheduler& scheduler, Component& owner, Routine root)
    : scheduler_(&scheduler), owner_(owner), root_(std::move(root)) {
  root_.handle_.promise().task_ = this;
  leaf_ = root_.handle_;
}

RoutineTask::~RoutineTask() = default;

void RoutineTask::Resume() {
  if (finished_ || busy_ || !leaf_) return;
  const std::coroutine_handle<> leaf = std::exchange(leaf_, {});
  wait_ = RoutineWait{};
  busy_ = true;
  for (std::coroutine_handle<> frame = leaf; frame; frame = std::exchange(next_, {})) {
    frame.resume();
  }
  busy_ = false;
  if (stopRequested_ || root_.handle_.done()) {
    Finish();
    return;
  }
  // Every way a routine can suspend goes through Suspend.
  assert(leaf_ && "a routine suspended without a wait");
}

bool RoutineTask::IsDue(const RoutineClock& now) {
  if (finished_ || busy_ || stopRequested_) return false;
  if (now.pass < readyPass_ || now.frame < resumeFrame_) return false;
  if (timed_ && now.time + kTimeTolerance < resumeTime_) return false;
  if (!wait_.until) return true;
  busy_ = true;
  const bool holds = wait_.until();
  busy_ = false;
  if (stopRequested_) {
    Finish();
    return false;
  }
  return holds;
}

void RoutineTask::Stop() {
  if (finished_) return;
  if (busy_) {
    stopRequested_ = true;
    return;
  }
  Finish();
}

void RoutineTask::Detach() {
  Stop();
  scheduler_ = nullptr;
}

void RoutineTask::Suspend(std::coroutine_handle<> leaf, RoutineWait wait) {
  assert(scheduler_ && "a routine ran after its scheduler");
  const RoutineClock now = scheduler_->Clock();
  leaf_ = leaf;
  // Never again in a Routines stage that has already begun.
  readyPass_ = now.pass + 1;
  resumeFrame_ = now.frame + std::max<std::int64_t>(wait.frames, 0);
  timed_ = wait.seconds.has_value();
  resumeTime_ = timed_ ? now.time + *wait.seconds : 0.0;
  wait_ = std::move(wait);
}

void RoutineTask::Finish() {
  finished_ = true;
  stopRequested_ = true;
  if (destroyHookId_ != 0) {
    if (Component* owner = owner_.Get(); owner && !owner->IsDead()) {
      owner->RemoveDestroyHook(destroyHookId_);
    }
    destroyHookId_ = 0;
  }
  leaf_ = {};
  // Moved out first: the frames' destructors are the routine's own code and may stop
  // or start routines, and they see this one as finished.
  RoutineWait wait = std::move(wait_);
  wait_ = RoutineWait{};
  Routine frames = std::move(root_);
}

}  // namespace engine
