#include "engine/routine/RoutineHandle.h"

#include "engine/routine/RoutineTask.h"

namespace engine {

void RoutineHandle::Stop() const {
  // Held while stopping: the frames' destructors may drop the scheduler's copy.
  if (std::shared_ptr<RoutineTask> task = task_.lock()) task->Stop();
}

bool RoutineHandle::IsRunning() const {
  const std::shared_ptr<RoutineTask> task = task_.lock();
  return task && task->IsRunning();
}

}  // namespace engine
