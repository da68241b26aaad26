#pragma once

#include <functional>
#include <memory>

namespace engine {

// How a platform runs work off the main thread. A job never touches the world: it gets
// copies of what it needs and leaves its result where the caller can pick it up.
class WorkRunner {
 public:
  virtual ~WorkRunner() = default;

  // Hands the job to a worker and returns true; returns false, keeping nothing, when the
  // platform has no threads: the caller then runs the job itself.
  virtual bool Post(std::function<void()> job) = 0;
};

// For platforms without threads (the browser build): refuses every job.
class InlineWorkRunner final : public WorkRunner {
 public:
  bool Post(std::function<void()> /*job*/) override { return false; }
};

// The platform's own runner: a worker thread where the platform has threads, else inline.
std::unique_ptr<WorkRunner> MakePlatformWorkRunner();

}  // namespace engine
