#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentType.h"

namespace game {

class Train;

// Pins a chain of cars where it was placed and keeps it from coupling until its watched
// car is first uncoupled; then lets the chain go and hides an object.
class WaitConnectActive : public engine::Component {
 public:
  // Scene fields: train (a car of the pinned chain), activeTarget (the object to hide).
  static void Describe(engine::ComponentType<WaitConnectActive>& type);

  void Start() override;
  std::string TypeName() const override { return "WaitConnectActive"; }

  bool IsPinned() const { return isPinned_; }

 private:
  void PutBack();
  void Release();

  engine::Ref<Train> train;
  engine::Ref<engine::GameObject> activeTarget;
  std::vector<std::pair<engine::Ref<Train>, engine::Vector3>> pinned_;
  bool isPinned_ = false;
};

}  // namespace game
