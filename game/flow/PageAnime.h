#pragma once

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

// An animated picture on a book page: its animator runs only while the page's group
// opacity (the nearest canvas group on or above it) is above 0, so hidden pages stay
// still.
class PageAnime : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;

  void Awake() override;
  // A page already showing when the scene starts animates from its first frame.
  void Start() override;

  std::string TypeName() const override { return "PageAnime"; }
  static void Describe(engine::ComponentType<PageAnime>&) {}

 private:
  void Follow(float alpha);

  engine::Ref<engine::CanvasGroup> group_;
};

}  // namespace game
