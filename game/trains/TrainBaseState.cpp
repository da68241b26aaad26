/*
 * Binds a state to its car and spreads the state's effects over the car's chain. Initialize has to
 * run before the first frame, because Start subscribes nothing without both a car and a movement.
 * Each begin event then reaches the animators through the subscription made here.
 */
#include "game/trains/TrainBaseState.h"

#include <utility>

#include "engine/animation/Animator.h"
#include "engine/rx/FrameStreams.h"
#include "game/input/InputUtility.h"
#include "game/rail/movement/CharacterMovement.h"
#include "game/trains/Train.h"

namespace game {

void TrainBaseState::Initialize(int id, Train& parentTrain,
                                std::shared_ptr<CharacterMovement> parentMovement) {
  stateId = id;
  train = engine::Ref<Train>(parentTrain);
  movement = std::move(parentMovement);
}

void TrainBaseState::Start() {
  // A state nobody initialised belongs to no car and does nothing.
  if (!train || !movement) return;
  SetupSubscriptions();
}

void TrainBaseState::SetupSubscriptions() {
  BeginStream().Subscribe([this] { UpdateAnimationState(); }).AddTo(*this);
}

void TrainBaseState::UpdateAnimationState() {
  if (!train) return;
  for (Train* car : train->GetEnumerator()) {
    // Coupled cars get this number too, whatever state their own machines are in.
    if (engine::Animator* animator = car->Animation()) animator->SetInteger("State", stateId);
  }
}

TouchInfo TrainBaseState::TouchPhase() const {
  const InputUtility* input = InputUtility::Get();
  return input ? input->GetTouch(movement->TouchIndex, &GetGameObject()) : TouchInfo::None;
}

void TrainBaseState::SnapModelsToCars() const {
  if (!train) return;
  for (Train* car : train->GetEnumerator()) car->SetModelPosition(car->GetTransform().Position());
}

void TrainBaseState::HandOver(Train* next) {
  train->SetChangeDragTrain(next);
  // The timer captures a Ref, not a raw pointer, so a car gone by the next frame is skipped.
  engine::Ref<Train> self(train);
  engine::rx::TimerFrame(1)
      .Subscribe([self] {
        if (Train* car = self.Get()) car->SetChangeDragTrain(nullptr);
      })
      .AddTo(*this);
}

}  // namespace game
