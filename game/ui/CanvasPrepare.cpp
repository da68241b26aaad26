/*
 * Awake switches the canvas to camera rendering, makes sure an event system exists and registers
 * for active-scene changes; OnDestroy takes that registration back. Without a canvas Awake stops
 * early and nothing is registered.
 */
#include "game/ui/CanvasPrepare.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace game {

void CanvasPrepare::Awake() {
  engine::Canvas* own = GetGameObject().GetComponent<engine::Canvas>();
  if (!own) {
    engine::Log::Error("CanvasPrepare: \"" + GetGameObject().Name() + "\" has no canvas");
    return;
  }
  canvas = engine::Ref<engine::Canvas>(*own);

  engine::Camera* mainCamera = engine::Camera::Main();
  // A window scene brings a camera for editing only.
  if (engine::Camera* editing = own->worldCamera.Get(); editing && editing != mainCamera) {
    GetWorld().Destroy(editing->GetGameObject());
  }
  own->renderMode = engine::RenderMode::ScreenSpaceCamera;
  // With no main camera yet the reference is left empty; the scene-change handler below fills it
  // once a later scene brings one.
  own->worldCamera =
      mainCamera ? engine::Ref<engine::Camera>(*mainCamera) : engine::Ref<engine::Camera>();
  own->sortingLayerName = kSortingLayer;

  // The event system is a world service; asking for it creates it when missing.
  GetWorld().Service<engine::EventSystem>();

  engine::Ref<engine::Canvas> target = canvas;
  // The main camera is looked up at each change, not captured here, since the one found now may go
  // with its scene.
  sceneChangedId_ = GetWorld().Service<engine::SceneManager>().AddActiveSceneChanged(
      [target](const std::string&, const std::string&) {
        engine::Canvas* live = target.Get();
        if (!live) return;
        engine::Camera* now = engine::Camera::Main();
        live->worldCamera = now ? engine::Ref<engine::Camera>(*now) : engine::Ref<engine::Camera>();
      });
}

void CanvasPrepare::OnDestroy() {
  // An id of 0 means Awake never registered.
  if (sceneChangedId_ != 0)
    GetWorld().Service<engine::SceneManager>().RemoveActiveSceneChanged(sceneChangedId_);
  sceneChangedId_ = 0;
}

}  // namespace game
