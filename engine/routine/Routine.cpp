#include "engine/routine/Routine.h"

#include <cassert>
#include <exception>

#include "engine/core/Log.h"
#include "engine/routine/RoutineTask.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() const noexcept {
  // A throwing routine is a bug; stop where it can still be seen in a debugger.
  Log::Error("A routine let an exception escape; routines must not throw");
  std::terminate();
}

void Routine::promise_type::FinalAwaiter::await_suspend(Handle done) const noexcept {
  const promise_type& promise = done.promise();
  // A stopped routine's parent does not go on: the whole chain is freed instead.
  if (promise.continuation_ && promise.task_ && !promise.task_->StopRequested()) {
    promise.task_->ResumeNext(promise.continuation_);
  }
}

namespace routine_detail {

bool WaitAwaiter::await_ready() const {
  assert(task && "a routine runs only once started by the scheduler");
  return !task->StopRequested() && wait.HoldsAtOnce();
}

void WaitAwaiter::await_suspend(Routine::Handle leaf) {
  if (task->StopRequested()) return;
  task->Suspend(leaf, std::move(wait));
}

bool ChildAwaiter::await_ready() const {
  if (task->StopRequested()) return false;
  if (child.IsValid()) return false;
  Log::Error("A routine awaited an empty routine (moved from or already awaited)");
  return true;
}

void ChildAwaiter::await_suspend(Routine::Handle parent) noexcept {
  if (task->StopRequested() || !child.IsValid()) return;
  Routine::promise_type& promise = child.handle_.promise();
  promise.continuation_ = parent;
  promise.task_ = task;
  task->ResumeNext(child.handle_);
}

}  // namespace routine_detail

}  // namespace engine
