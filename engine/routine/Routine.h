#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/routine/Coroutine.h"
#include "engine/routine/RoutineWait.h"

namespace engine {

class Routine;
class RoutineTask;

// A type a routine can await by polling `IsDone()` once per Routines stage; how other
// modules plug in their own waits without touching this folder.
template <class T>
concept RoutineCondition = requires(T& t) {
  { t.IsDone() } -> std::convertible_to<bool>;
};

namespace routine_detail {
struct ChildAwaiter;
struct WaitAwaiter;
}  // namespace routine_detail

// A resumable routine, the return type of a coroutine a component runs:
//
//   Routine Intro() { co_await WaitSeconds(0.5f); ...; co_await Outro(); }
//   StartRoutine(*this, Intro());
//
// It does nothing until started (StartRoutine) or awaited by another routine, and owns
// its coroutine frame: destroying it destroys the frame. Inside a routine, co_await
// takes another Routine (it starts at once; the awaiting routine goes on as soon as it
// ends, in the same frame), a RoutineWait, or a RoutineCondition; nothing else compiles.
// Routines must not throw: an escaping exception terminates the program.
//
// GCC 12 destroys twice the members of a lambda or aggregate created inside a co_await
// operand. WaitUntil and awaited conditions refuse at compile time what that would
// break; functions that make awaitables (adapters for other modules) are safe to call
// there, as long as the lambdas that hold objects are made inside them.
//
// A lambda coroutine must not capture: its captures die with the lambda object, before
// the routine resumes. Pass what it needs as parameters (they are copied into the frame).
class [[nodiscard]] Routine {
 public:
  class promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // False for a default or moved-from routine.
  bool IsValid() const { return static_cast<bool>(handle_); }

 private:
  friend class RoutineTask;
  friend struct routine_detail::ChildAwaiter;
  explicit Routine(Handle handle) : handle_(handle) {}

  Handle handle_;
};

namespace routine_detail {

// Hands the wait to the started routine this frame belongs to. A stopped routine
// suspends at its next await and never returns from it.
struct WaitAwaiter {
  RoutineTask* task;
  RoutineWait wait;
  bool await_ready() const;
  void await_suspend(Routine::Handle leaf);
  void await_resume() const noexcept {}
};

// Starts the child at once; the child hands control back when it ends. Both hand-overs
// go through the task's resume loop, not symmetric transfer: that compiles to
// WebAssembly tail calls, which older browsers cannot load.
struct ChildAwaiter {
  RoutineTask* task;
  Routine child;
  bool await_ready() const;
  void await_suspend(Routine::Handle parent) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace routine_detail

class Routine::promise_type {
 public:
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    // Back to the awaiting parent, or out to whoever resumed the routine.
    void await_suspend(Handle done) const noexcept;
    void await_resume() const noexcept {}
  };

  Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  [[noreturn]] void unhandled_exception() const noexcept;

  // A routine is awaited once: as a temporary, or co_await std::move(r).
  routine_detail::ChildAwaiter await_transform(Routine child) noexcept {
    return routine_detail::ChildAwaiter{task_, std::move(child)};
  }
  routine_detail::WaitAwaiter await_transform(RoutineWait wait) noexcept {
    return routine_detail::WaitAwaiter{task_, std::move(wait)};
  }
  template <class T>
  requires RoutineCondition<std::remove_cvref_t<T>> routine_detail::WaitAwaiter await_transform(
      T&& condition) {
    using Condition = std::remove_cvref_t<T>;
    static_assert(std::is_lvalue_reference_v<T> || !std::is_aggregate_v<Condition> ||
                      std::is_trivially_destructible_v<Condition>,
                  "co_await of an aggregate made in place that holds objects: GCC 12 destroys "
                  "them twice; give the type a constructor or await a named object");
    // Held by the wait, so the caller's object may go away meanwhile.
    auto held = std::make_shared<Condition>(std::forward<T>(condition));
    return routine_detail::WaitAwaiter{
        task_, RoutineWait(0, std::nullopt, [held] { return static_cast<bool>(held->IsDone()); })};
  }

 private:
  friend class RoutineTask;
  friend struct routine_detail::ChildAwaiter;
  friend struct routine_detail::WaitAwaiter;

  RoutineTask* task_ = nullptr;           // the started routine this frame runs in; owns the frame
  std::coroutine_handle<> continuation_;  // the awaiting parent, if any
};

}  // namespace engine
