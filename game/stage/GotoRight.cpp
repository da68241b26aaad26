/*
 * Chains three subscriptions, each begun by the one before: the train's clear state, a timer, then
 * a per-frame Drive. With no train at Start, nothing is subscribed.
 */
#include "game/stage/GotoRight.h"

#include "engine/core/Transform.h"
#include "engine/rx/FrameStreams.h"
#include "game/foundation/fsm/State.h"
#include "game/trains/TrainClearState.h"

namespace game {

void GotoRight::Describe(engine::ComponentType<GotoRight>& type) {
  type.Field("train", &GotoRight::train);
}

void GotoRight::Start() {
  Train* target = train.Get();
  if (!target) return;
  target->OnChangedState()
      .First(
          [](Mirel::AI::State* state) { return dynamic_cast<TrainClearState*>(state) != nullptr; })
      .Subscribe([this](Mirel::AI::State*) {
        engine::rx::Timer(kWaitSeconds)
            .Subscribe([this] {
              isDriving_ = true;
              engine::rx::EveryUpdate(*this).Subscribe([this] { Drive(); }).AddTo(*this);
            })
            .AddTo(*this);
      })
      .AddTo(*this);
}

void GotoRight::Drive() {
  Train* target = train.Get();
  if (!target) return;
  for (Train* car : target->GetEnumerator()) car->BeginClear();
  // Added per frame, not per second: 60 frames of driving give 0.6.
  speed_ += kAcceleration;
  target->AIMoveTo(target->GetTransform().Position() + engine::Vector3::Right(), speed_);
}

}  // namespace game
