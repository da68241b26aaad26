/*
 * Runs posted jobs one after another on a single thread, with mutex_ guarding the queue and the
 * stop flag.
 */
#include "engine/platform/ThreadWorkRunner.h"

#include <utility>

namespace engine {

ThreadWorkRunner::~ThreadWorkRunner() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Without any Post there is no thread to join.
  if (thread_.joinable()) thread_.join();
}

bool ThreadWorkRunner::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // Started under the lock, so two callers posting at once cannot both create the thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { Serve(); });
  }
  wake_.notify_one();
  return true;
}

void ThreadWorkRunner::Serve() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to do
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs with the lock released, so a long job does not block Post.
    job();
  }
}

}  // namespace engine
