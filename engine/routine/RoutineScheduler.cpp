/*
 * Keeps a world's started routines in one list and resumes the due ones once per Routines stage.
 * Starting a routine appends its task and runs it at once to its first suspension; later passes,
 * driven by the hook set in the constructor, carry it on. Finished tasks stay listed until a
 * sweep, which never runs while a pass is indexing the list.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::string Describe(const Component& owner) {
  return owner.TypeName() + " on \"" + owner.GetGameObject().Name() + "\"";
}

}  // namespace

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {
  world_.AddStageHook(FrameStage::Routines, [this] { RunPass(); });
}

RoutineScheduler::~RoutineScheduler() {
  // Objects go before services, so their routines have normally ended already.
  std::vector<std::shared_ptr<RoutineTask>> tasks = std::move(tasks_);
  tasks_.clear();
  for (auto& task : tasks) task->Detach();
}

RoutineHandle RoutineScheduler::StartRoutine(Component& owner, Routine routine) {
  if (!routine.IsValid()) {
    Log::Error("StartRoutine: empty routine for " + Describe(owner) +
               " (moved from or already started)");
    return {};
  }
  if (owner.IsDead()) {
    Log::Error("StartRoutine: " + Describe(owner) + " is destroyed");
    return {};
  }
  if (!owner.GetGameObject().ActiveInHierarchy()) {
    Log::Error("StartRoutine: the object of " + Describe(owner) + " is inactive");
    return {};
  }
  // A routine resumed by the pass may start another; erasing here would then shift entries the
  // pass has yet to reach.
  if (!walking_) Compact();
  auto task = std::make_shared<RoutineTask>(*this, owner, std::move(routine));
  std::weak_ptr<RoutineTask> weak = task;
  // The hook holds the task weakly, so an owner that outlives its routine does not keep the task
  // alive.
  task->SetDestroyHook(owner.AddDestroyHook([weak] {
    if (std::shared_ptr<RoutineTask> t = weak.lock()) t->Stop();
  }));
  // Listed before its first run, so a StopAllRoutines called from that run can find it.
  tasks_.push_back(task);
  task->Resume();
  return RoutineHandle(task);
}

void RoutineScheduler::StopAllRoutines(Component& owner) {
  // A copy: stopping runs the routines' destructors, which may start routines.
  std::vector<std::shared_ptr<RoutineTask>> mine;
  for (const auto& task : tasks_) {
    if (task->Owner() == &owner && !task->IsFinished()) mine.push_back(task);
  }
  for (auto& task : mine) task->Stop();
}

int RoutineScheduler::RunningCount() const {
  return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(),
                                        [](const auto& task) { return task->IsRunning(); }));
}

RoutineClock RoutineScheduler::Clock() const {
  const Time& time = world_.GetTime();
  return RoutineClock{time.frameCount, time.time, passes_};
}

void RoutineScheduler::RunPass() {
  ++passes_;
  walking_ = true;
  const RoutineClock now = Clock();
  // Routines started during the pass are appended and wait for the next one.
  const size_t count = tasks_.size();
  // With three tasks listed, count is 3: one started by the task at index 0 lands at index 3 and
  // is not visited in this pass.
  for (size_t i = 0; i < count; ++i) {
    // A copy of the pointer, not a reference: a start during Resume can reallocate the list.
    const std::shared_ptr<RoutineTask> task = tasks_[i];
    const Component* owner = task->Owner();
    if (!owner || owner->IsDead()) {
      task->Stop();
      continue;
    }
    if (!owner->GetGameObject().ActiveInHierarchy()) continue;
    if (task->IsDue(now)) task->Resume();
  }
  walking_ = false;
  Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(tasks_, [](const auto& task) { return task->IsFinished(); });
}

RoutineHandle StartRoutine(Component& owner, Routine routine) {
  return owner.GetWorld().Service<RoutineScheduler>().StartRoutine(owner, std::move(routine));
}

void StopAllRoutines(Component& owner) {
  owner.GetWorld().Service<RoutineScheduler>().StopAllRoutines(owner);
}

}  // namespace engine
