#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/TriggerReceiver.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/ComponentType.h"
#include "engine/tween/Tween.h"

namespace game {

// A railway crossing: while nothing on the wall layer stands in its trigger the lamp
// blinks between its two places and the gate bar is down; something on the wall layer
// entering it raises the bar and stills the lamp, and once the last such thing has left the
// bar goes down again and the lamp blinks anew.
class SetCrossing : public engine::Component, public engine::TriggerReceiver {
 public:
  static constexpr float kBlinkSeconds = 0.7f;
  static constexpr float kGateSeconds = 1.0f;
  static constexpr engine::Vector3 kLampLeft{-0.26f, 1.366f, 0.0f};
  static constexpr engine::Vector3 kLampRight{0.27f, 1.366f, 0.0f};
  static constexpr engine::Vector3 kGateOpen{0.0f, 0.0f, 0.0f};
  static constexpr engine::Vector3 kGateClosed{0.0f, 0.0f, -90.0f};

  // Scene fields: Poll (the gate bar), Ramp (the lamp).
  static void Describe(engine::ComponentType<SetCrossing>& type);

  // Starts blinking.
  void Awake() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "SetCrossing"; }

  void OnTriggerEnter(engine::BoxCollider& other) override;
  void OnTriggerExit(engine::BoxCollider& other) override;

  bool IsBlinking() const { return !RampLoop.IsDisposed(); }
  // Wall-layer colliders in the trigger now.
  int Occupants() const { return static_cast<int>(occupants_.size()); }

 private:
  void StartBlinking();
  void StopBlinking();
  void TurnGate(engine::Vector3 euler);
  void PlaceLamp(engine::Vector3 local);

  engine::Ref<engine::GameObject> Poll;
  engine::Ref<engine::GameObject> Ramp;
  engine::rx::Subscription RampLoop;
  engine::TweenPtr gateTween_;
  std::vector<engine::Ref<engine::BoxCollider>> occupants_;
};

}  // namespace game
