#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"

namespace game {

// On the root canvas of a scene: shows the canvas through the main camera on the "UI"
// layer, drops the camera a window scene brings for editing, and follows the main
// camera across active-scene changes.
class CanvasPrepare : public engine::Component {
 public:
  static constexpr const char* kSortingLayer = "UI";

  engine::Canvas* GetCanvas() const { return canvas.Get(); }

  void Awake() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "CanvasPrepare"; }
  static void Describe(engine::ComponentType<CanvasPrepare>&) {}

 private:
  engine::Ref<engine::Canvas> canvas;
  engine::SceneManager::CallbackId sceneChangedId_ = 0;
};

}  // namespace game
