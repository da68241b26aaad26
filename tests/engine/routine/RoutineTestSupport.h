#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"

namespace engine::routine_test {

using Journal = std::vector<std::string>;

// Writes "<what> <frame>" for its own steps (when asked) and for its routines.
class Stepper : public Component {
 public:
  Journal* journal = nullptr;
  bool noteSteps = true;
  std::function<void(Stepper&)> onStart;
  std::function<void(Stepper&)> onUpdate;
  RoutineHandle handle;

  void Start() override {
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (noteSteps) Note("update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    if (noteSteps) Note("late");
  }

  void Note(const std::string& what) const {
    journal->push_back(what + " " + std::to_string(GetWorld().GetTime().frameCount));
  }

  // Notes "<label>" after each of `times` one-frame waits.
  Routine EveryFrame(std::string label, int times) {
    for (int i = 0; i < times; ++i) {
      co_await NextFrame();
      Note(label);
    }
  }
};

inline Stepper& AddStepper(World& world, Journal& journal, const std::string& name,
                           bool noteSteps = false) {
  auto& stepper = world.CreateGameObject(name).AddComponent<Stepper>();
  stepper.journal = &journal;
  stepper.noteSteps = noteSteps;
  return stepper;
}

// Sets its flag when the frame that holds it is freed.
struct Guard {
  bool* freed;
  explicit Guard(bool* f) : freed(f) {}
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  ~Guard() { *freed = true; }
};

inline void StepFrames(World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.Step();
}

}  // namespace engine::routine_test
