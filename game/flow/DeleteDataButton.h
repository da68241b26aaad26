#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace game {

// The grown-ups' data reset, on the button of its object: the first click deletes every
// preference key (progress, stamps, hearts, like scores) but keeps the accepted terms,
// and saves at once. The recordings stay.
class DeleteDataButton : public engine::Component {
 public:
  // The reset itself, also for callers without a button.
  static void DeleteData();

  void Start() override;
  std::string TypeName() const override { return "DeleteDataButton"; }
  static void Describe(engine::ComponentType<DeleteDataButton>&) {}
};

}  // namespace game
