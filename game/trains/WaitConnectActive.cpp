#include "game/trains/WaitConnectActive.h"

#include "engine/rx/FrameStreams.h"
#include "game/devtools/SimulationEvents.h"
#include "game/trains/Train.h"
#include "game/trains/TrainCoastingState.h"

namespace game {

void WaitConnectActive::Describe(engine::ComponentType<WaitConnectActive>& type) {
  type.Field("train", &WaitConnectActive::train)
      .Field("activeTarget", &WaitConnectActive::activeTarget);
}

void WaitConnectActive::Start() {
  Train* watched = train.Get();
  if (!watched) return;
  for (Train* car : watched->GetEnumerator()) {
    pinned_.emplace_back(engine::Ref<Train>(car), car->GetTransform().Position());
    car->SetIsLockConnect(true);
  }
  isPinned_ = true;
  const auto released = watched->OnDisconnect().First();
  // In the late step, after every car has moved: the chain is shown where it was put.
  engine::rx::EveryLateUpdate(*this).TakeUntil(released).Subscribe([this] { PutBack(); });
  released.Subscribe([this](Train* const&) { Release(); }).AddTo(*this);
}

void WaitConnectActive::PutBack() {
  for (auto& [ref, position] : pinned_) {
    Train* car = ref.Get();
    if (!car) continue;
    car->GetTransform().SetPosition(position);
    car->SetModelPosition(position);
    // A flicked car would roll on the spot for ever: it is held, so it stops.
    if (car->IsState<TrainCoastingState>()) car->StopMove(false);
  }
}

void WaitConnectActive::Release() {
  isPinned_ = false;
  for (auto& [ref, position] : pinned_) {
    if (Train* car = ref.Get()) car->SetIsLockConnect(false);
  }
  engine::GameObject* target = activeTarget.Get();
  if (target) target->SetActive(false);
  if (SimulationEvents::Active()) {
    const Train* watched = train.Get();
    SimulationEvents::Emit("chain_release",
                           {{"car", watched ? watched->GetGameObject().Name() : std::string()},
                            {"hidden", target ? target->Name() : std::string()}});
  }
}

}  // namespace game
