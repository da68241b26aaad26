#include "engine/routine/BackgroundWork.h"

namespace engine {

BackgroundWork::BackgroundWork(World& world) : world_(world), runner_(MakePlatformWorkRunner()) {
  world_.AddStageHook(FrameStage::Routines, [this] { Continue(); });
}

BackgroundWork::~BackgroundWork() {
  // The runner finishes its jobs before it goes; they only write into their own results.
  runner_.reset();
}

void BackgroundWork::SetRunner(std::unique_ptr<WorkRunner> runner) {
  runner_ = runner ? std::move(runner) : std::make_unique<InlineWorkRunner>();
}

void BackgroundWork::Submit(std::function<void()> work, std::function<void()> then) {
  auto job = std::make_shared<Job>();
  job->requestFrame = world_.GetTime().frameCount;
  job->then = std::move(then);
  // The worker holds the job too, so it outlives this service's list.
  job->posted = runner_->Post([job, work] {
    work();
    {
      std::lock_guard lock(job->mutex);
      job->done = true;
    }
    job->finished.notify_all();
  });
  if (!job->posted) job->work = std::move(work);
  jobs_.push_back(std::move(job));
}

bool BackgroundWork::Finish(Job& job) {
  if (!job.posted) {
    job.work();
    job.work = nullptr;
    job.done = true;
    return true;
  }
  std::unique_lock lock(job.mutex);
  if (waitsForWork_) job.finished.wait(lock, [&job] { return job.done; });
  return job.done;
}

void BackgroundWork::Continue() {
  const std::int64_t frame = world_.GetTime().frameCount;
  std::vector<std::shared_ptr<Job>> due;
  std::size_t taken = 0;
  // In request order: one that is not finished holds back those after it.
  while (taken < jobs_.size() && jobs_[taken]->requestFrame < frame && Finish(*jobs_[taken])) {
    due.push_back(jobs_[taken]);
    ++taken;
  }
  jobs_.erase(jobs_.begin(), jobs_.begin() + static_cast<std::ptrdiff_t>(taken));
  // Work asked for by a continuation is due in a later frame.
  for (const auto& job : due) job->then();
}

}  // namespace engine
