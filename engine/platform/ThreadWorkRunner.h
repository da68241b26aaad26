#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/platform/WorkRunner.h"

namespace engine {

// One worker thread that runs posted jobs in order. The thread starts with the first
// job; destruction lets it finish the jobs already posted, then joins it.
class ThreadWorkRunner final : public WorkRunner {
 public:
  ThreadWorkRunner() = default;
  ~ThreadWorkRunner() override;
  ThreadWorkRunner(const ThreadWorkRunner&) = delete;
  ThreadWorkRunner& operator=(const ThreadWorkRunner&) = delete;

  bool Post(std::function<void()> job) override;

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
