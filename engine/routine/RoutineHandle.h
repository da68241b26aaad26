#pragma once

#include <memory>

namespace engine {

class RoutineTask;

// A weak handle to a started routine; copies refer to the same routine, and it never
// keeps the routine alive.
class RoutineHandle {
 public:
  RoutineHandle() = default;

  // The routine never resumes again, and its frames are freed. Stopped from its own
  // code (or from a routine it started), it runs on to its next co_await, which never
  // returns; the frames are freed there. No-op once it has ended.
  void Stop() const;
  // Started, and neither ended nor stopped (nor ended with its owner).
  bool IsRunning() const;

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : task_(std::move(task)) {}

  std::weak_ptr<RoutineTask> task_;
};

}  // namespace engine
