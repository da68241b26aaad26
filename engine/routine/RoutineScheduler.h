#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/RoutineTask.h"

namespace engine {

// Runs the routines of components: resumes, at the Routines stage of each frame (after
// Update, before tweens and the late step), every routine whose wait is due, in the
// order they were started. A routine ends with its owner: when the component is
// destroyed its frames are freed and it never resumes. While the owner's object is
// inactive its routines are paused (not resumed, conditions not polled); their waits
// keep counting world time, so a timed wait that fell due meanwhile resumes at the
// first Routines stage after the object is active again. Disabling the component alone
// does not pause them.
class RoutineScheduler : public WorldService {
 public:
  explicit RoutineScheduler(World& world);
  ~RoutineScheduler() override;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once until its first suspension, then resumes it as its waits
  // come due. Refused (with an error, the routine not run) for an empty routine, a
  // destroyed owner, or an owner whose object is inactive.
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopAllRoutines(Component& owner);

  // Started routines that have neither ended nor been stopped.
  int RunningCount() const;
  RoutineClock Clock() const;

 private:
  void RunPass();
  void Compact();

  World& world_;                                     // owns this service
  std::vector<std::shared_ptr<RoutineTask>> tasks_;  // in start order
  std::uint64_t passes_ = 0;
  bool walking_ = false;
};

// The owner's world's scheduler, for game code: StartRoutine(*this, Intro()).
RoutineHandle StartRoutine(Component& owner, Routine routine);
void StopAllRoutines(Component& owner);

}  // namespace engine
