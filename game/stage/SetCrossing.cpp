#include "game/stage/SetCrossing.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/rx/FrameStreams.h"
#include "engine/tween/Tweens.h"
#include "game/foundation/LayerName.h"

namespace game {

void SetCrossing::Describe(engine::ComponentType<SetCrossing>& type) {
  type.Field("Poll", &SetCrossing::Poll).Field("Ramp", &SetCrossing::Ramp);
}

void SetCrossing::Awake() { StartBlinking(); }

void SetCrossing::OnDestroy() {
  StopBlinking();
  if (gateTween_) gateTween_->Kill();
}

void SetCrossing::StartBlinking() {
  // A blink already running would fight the new one over the lamp.
  StopBlinking();
  PlaceLamp(kLampLeft);
  RampLoop = engine::rx::Interval(kBlinkSeconds).Subscribe([this](long long n) {
    // Firing 0 was the one at once; odd firings put the lamp right.
    PlaceLamp((n + 1) % 2 == 1 ? kLampRight : kLampLeft);
  });
  RampLoop.AddTo(*this);
}

void SetCrossing::StopBlinking() { RampLoop.Dispose(); }

void SetCrossing::TurnGate(engine::Vector3 euler) {
  if (gateTween_) gateTween_->Kill();
  gateTween_.reset();
  engine::GameObject* gate = Poll.Get();
  if (!gate) return;
  gateTween_ = engine::tweens::LocalRotate(gate->GetTransform(), euler, kGateSeconds);
  gateTween_->SetEase(engine::Ease::OutQuad);
}

void SetCrossing::PlaceLamp(engine::Vector3 local) {
  if (engine::GameObject* lamp = Ramp.Get()) lamp->GetTransform().SetLocalPosition(local);
}

void SetCrossing::OnTriggerEnter(engine::BoxCollider& other) {
  if (other.GetGameObject().Layer() != LayerName::Wall) return;
  std::erase_if(occupants_, [](const auto& c) { return !c; });
  const bool wasEmpty = occupants_.empty();
  if (std::find(occupants_.begin(), occupants_.end(), &other) == occupants_.end()) {
    occupants_.emplace_back(other);
  }
  if (!wasEmpty) return;
  TurnGate(kGateOpen);
  StopBlinking();
  PlaceLamp(kLampRight);
}

void SetCrossing::OnTriggerExit(engine::BoxCollider& other) {
  if (other.GetGameObject().Layer() != LayerName::Wall) return;
  const auto before = occupants_.size();
  std::erase_if(occupants_, [&other](const auto& c) { return !c || c.Get() == &other; });
  // Only when the last one has gone: a long train of wall colliders keeps it open.
  if (occupants_.size() == before || !occupants_.empty()) return;
  TurnGate(kGateClosed);
  StartBlinking();
}

}  // namespace game
