#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

// What a suspended routine waits for. The scheduler resumes it at the first Routines
// stage that begins after the suspension and at which every given part holds. Other
// modules add awaitables with functions that return one of these (a tween adapter
// returning WaitUntil(...)), or by giving a type `bool IsDone()` (see Routine).
//
// Not an aggregate on purpose: GCC 12 destroys twice the members of an aggregate or
// lambda created inside a co_await operand (see WaitUntil).
struct RoutineWait {
  RoutineWait() = default;
  RoutineWait(std::int64_t frames, std::optional<double> seconds, std::function<bool()> until)
      : frames(frames), seconds(seconds), until(std::move(until)) {}

  // Frames after the one it suspended in; 1 is the next frame.
  std::int64_t frames = 0;
  // World seconds after the suspension; empty for no time limit.
  std::optional<double> seconds;
  // Polled at each Routines stage it is eligible for; empty for none.
  std::function<bool()> until;

  // True when awaiting it need not suspend at all: only a condition, already true.
  bool HoldsAtOnce() const;
};

// Resumes in the Routines stage of the next frame, never the one it suspended in.
RoutineWait NextFrame();
// Resumes in the Routines stage n frames on; n <= 0 does not suspend.
RoutineWait WaitFrames(int frames);
// Resumes at the first Routines stage where world time >= suspension time + seconds
// (within 1e-6, so 15 frames of 1/30 count as 0.5). Seconds <= 0 wait for the next
// Routines stage.
RoutineWait WaitSeconds(float seconds);
// Does not suspend when the condition already holds; otherwise it is checked at every
// Routines stage from the one after the suspension (this frame's, when suspended
// during Update).
RoutineWait WaitUntil(std::function<bool()> condition);
RoutineWait WaitWhile(std::function<bool()> condition);

// A lambda written in place, co_await WaitUntil([this] { ... }), may hold only pointers
// and plain values: GCC 12 frees twice what a lambda created inside a co_await operand
// holds (a Ref, a shared_ptr, a string). For a condition that holds objects, name it
// first:  std::function<bool()> done = [tween] { ... };  co_await WaitUntil(done);
template <class F>
concept InPlaceCondition = std::is_invocable_r_v<bool, F&> &&
    !std::is_same_v<std::remove_cvref_t<F>, std::function<bool()>>;

template <InPlaceCondition F>
RoutineWait WaitUntil(F condition) {
  static_assert(std::is_trivially_destructible_v<F>,
                "WaitUntil: a lambda in a co_await may capture only pointers and plain values "
                "(GCC 12 destroys its captures twice); store it in a named "
                "std::function<bool()> and pass that");
  return WaitUntil(std::function<bool()>(std::move(condition)));
}

template <InPlaceCondition F>
RoutineWait WaitWhile(F condition) {
  static_assert(std::is_trivially_destructible_v<F>,
                "WaitWhile: a lambda in a co_await may capture only pointers and plain values "
                "(GCC 12 destroys its captures twice); store it in a named "
                "std::function<bool()> and pass that");
  return WaitWhile(std::function<bool()>(std::move(condition)));
}

}  // namespace engine
