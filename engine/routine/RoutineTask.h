#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Coroutine.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineWait.h"

namespace engine {

class RoutineScheduler;

// Where the scheduler stands, to stamp a suspension and to test it for being due.
struct RoutineClock {
  std::int64_t frame = 0;
  double time = 0.0;
  std::uint64_t pass = 0;  // Routines stages begun so far
};

// One started routine of the scheduler: its root frame (which owns any child it
// awaits), the innermost suspended frame, what that waits for, and the owner it ends
// with. Held by the scheduler in a shared_ptr; callers of Resume keep a copy, because
// the routine's own code may drop the scheduler's.
class RoutineTask {
 public:
  RoutineTask(RoutineScheduler& scheduler, Component& owner, Routine root);
  ~RoutineTask();
  RoutineTask(const RoutineTask&) = delete;
  RoutineTask& operator=(const RoutineTask&) = delete;

  // Runs its code until it suspends or ends; frees its frames if it ended or was
  // stopped meanwhile.
  void Resume();
  // Whether it should resume at this Routines stage; may poll its condition.
  bool IsDue(const RoutineClock& now);
  // It never resumes again. Frames are freed at once, or, if its code is running (it
  // stops itself, or a routine it started stops it), when that code next suspends.
  void Stop();

  bool IsRunning() const { return !finished_ && !stopRequested_; }
  bool IsFinished() const { return finished_; }
  bool StopRequested() const { return stopRequested_; }
  Component* Owner() const { return owner_.Get(); }
  void SetDestroyHook(std::uint64_t id) { destroyHookId_ = id; }
  // The scheduler is going away.
  void Detach();

  // From an awaiter in one of its frames.
  void Suspend(std::coroutine_handle<> leaf, RoutineWait wait);
  // From an awaiter in one of its frames: once the running frame has suspended, Resume
  // goes on with `next` (a child it starts, or the parent of a child that ended).
  void ResumeNext(std::coroutine_handle<> next) { next_ = next; }

 private:
  void Finish();

  RoutineScheduler* scheduler_;  // owns this; cleared by Detach
  Ref<Component> owner_;
  std::uint64_t destroyHookId_ = 0;
  Routine root_;
  std::coroutine_handle<> leaf_;  // resumed next
  std::coroutine_handle<> next_;  // handed over to within the running Resume
  RoutineWait wait_;
  std::uint64_t readyPass_ = 0;
  std::int64_t resumeFrame_ = 0;
  double resumeTime_ = 0.0;
  bool timed_ = false;
  bool busy_ = false;  // its code (or its condition) is on the stack
  bool stopRequested_ = false;
  bool finished_ = false;
};

}  // namespace engine
