/*
 * Awake asks the resource loader for the UI layer, and Attach wires it up on arrival: it keeps the
 * canvas, fade panel and finger markers, hands the replay callbacks to the input and starts
 * watching for new touches. Fades and markers depend on those references and do little or nothing
 * before then. Both fades share one running tween, so a new fade replaces the old one. Ripples are
 * loaded per touch and placed through the same point conversion as the markers.
 */
#include "game/ui/UISystem.h"

#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/rx/FrameStreams.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/audio/ResourceLoader.h"
#include "game/input/InputUtility.h"

namespace game {

void UISystem::Awake() {
  if (!CheckInstance()) return;
  ResourceLoader* loader = ResourceLoader::Get();
  if (!loader) {
    engine::Log::Error("UISystem: no resource loader; the UI layer cannot be loaded");
    return;
  }
  engine::Ref<UISystem> self(*this);
  loader->GetObject(
      "UISystem",
      [self](engine::GameObject& layer) {
        if (UISystem* live = self.Get()) live->Attach(layer);
      },
      true);
}

void UISystem::Attach(engine::GameObject& layer) {
  engine::Transform& t = layer.GetTransform();
  // The layer is read by child order: 0 to 3 are the finger markers, 4 is the fade panel. With
  // fewer children nothing is attached and IsSetuped stays false.
  if (t.ChildCount() < 5) {
    engine::Log::Error("UISystem: the UI layer \"" + layer.Name() +
                       "\" needs four finger markers and a fade panel, has " +
                       std::to_string(t.ChildCount()) + " children");
    return;
  }
  canvas = engine::Ref<engine::GameObject>(layer);
  t.SetParent(&GetTransform());
  fadePanel = engine::Ref<engine::GameObject>(t.GetChild(4).GetGameObject());
  fadePanelimage = engine::Ref<engine::Image>(fadePanel->GetComponent<engine::Image>());
  for (int i = 0; i < kFingerCount; ++i)
    replayFingers[static_cast<size_t>(i)] =
        engine::Ref<engine::GameObject>(t.GetChild(i).GetGameObject());

  // Replayed fingers are shown through this layer.
  if (InputUtility* input = InputUtility::Get()) {
    engine::Ref<UISystem> self(*this);
    input->SetReplayFingerView({[self](int i, engine::Vector3 p) {
                                  if (UISystem* live = self.Get()) live->ShowReplayFinger(i, p);
                                },
                                [self](int i) {
                                  if (UISystem* live = self.Get()) live->HideReplayFinger(i);
                                }});
  }
  engine::rx::EveryUpdate(*this).Subscribe([this] {
    InputUtility* input = InputUtility::Get();
    if (!input) return;
    for (int i = 0; i < kFingerCount; ++i) {
      if (input->GetTouch(i, &GetGameObject()) == TouchInfo::Began) ShowRipple(i);
    }
  });
}

void UISystem::ShowRipple(int finger) {
  ResourceLoader* loader = ResourceLoader::Get();
  if (!loader) return;
  engine::Ref<UISystem> self(*this);
  loader->GetObject(
      "EffectTapRipple",
      [self, finger](engine::GameObject& ripple) {
        UISystem* live = self.Get();
        // The loaded ripple has no parent here yet, so it is destroyed when there is no canvas
        // left to hold it.
        if (!live || !live->canvas) {
          ripple.GetWorld().Destroy(ripple);
          return;
        }
        ripple.GetTransform().SetParent(&live->canvas->GetTransform(), false);
        // Read when the ripple is delivered, not when the touch began, so it appears where the
        // finger is by then.
        const engine::Vector3 screen = InputUtility::Get()
                                           ? InputUtility::Get()->GetTouchPosition(finger)
                                           : engine::Vector3::Zero();
        ripple.GetTransform().SetLocalPosition(live->CanvasPoint(screen));
      },
      false);
}

// Falls back in two ways: without a canvas rectangle the screen coordinates pass through
// unchanged, and a point that cannot be projected onto the rectangle becomes zero.
engine::Vector3 UISystem::CanvasPoint(engine::Vector3 screenPos) const {
  const engine::GameObject* layer = canvas.Get();
  const engine::RectTransform* rect =
      layer ? layer->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return {screenPos.x, screenPos.y, 0.0f};
  // The canvas renders through the main camera (CanvasPrepare); an overlay canvas has none.
  const auto* canvasComponent = layer->GetComponent<engine::Canvas>();
  const engine::Camera* camera =
      canvasComponent ? canvasComponent->EventCamera() : engine::Camera::Main();
  auto local = engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *rect, {screenPos.x, screenPos.y}, camera);
  return local ? engine::Vector3{local->x, local->y, 0.0f} : engine::Vector3::Zero();
}

// Called before each new fade, since two live tweens would both write the panel's alpha. Skipping
// the completion step matters when FadeOut interrupts FadeIn: that step would hide the panel
// FadeOut has just activated.
void UISystem::StopRunningFade() {
  // Where it is, without its completion step.
  if (runningFade_ && runningFade_->IsActive()) runningFade_->Kill(false);
  runningFade_.reset();
}

engine::TweenPtr UISystem::FadeOut(float duration) {
  GetWorld().SetTargetFrameRate(30);
  if (!fadePanel || !fadePanelimage) {
    engine::Log::Error("UISystem: FadeOut before the UI layer arrived");
    // Callers still get a tween of the requested duration, one that changes nothing on screen, so
    // code that waits for the fade carries on.
    return engine::tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, duration);
  }
  fadePanel->SetActive(true);
  StopRunningFade();
  engine::Ref<engine::Image> image = fadePanelimage;
  // Starts from the alpha the image has now. If a FadeIn is cut off at 0.4, this runs from 0.4 to
  // 1 over the full duration, without a jump.
  runningFade_ = engine::tweens::To([image] { return image ? image->Alpha() : 1.0f; },
                                    [image](float a) {
                                      if (image) image->SetAlpha(a);
                                    },
                                    1.0f, duration);
  runningFade_->SetEase(engine::Ease::InCirc);
  return runningFade_;
}

// Does not activate the panel, and relies on FadeOut or the layer itself having it shown. Only a
// fade that runs to its end hides the panel; one that is replaced leaves it active.
engine::TweenPtr UISystem::FadeIn(float duration) {
  GetWorld().SetTargetFrameRate(30);
  if (!fadePanel || !fadePanelimage) {
    engine::Log::Error("UISystem: FadeIn before the UI layer arrived");
    return engine::tweens::To([] { return 1.0f; }, [](float) {}, 0.0f, duration);
  }
  StopRunningFade();
  engine::Ref<engine::Image> image = fadePanelimage;
  engine::Ref<engine::GameObject> panel = fadePanel;
  runningFade_ = engine::tweens::To([image] { return image ? image->Alpha() : 0.0f; },
                                    [image](float a) {
                                      if (image) image->SetAlpha(a);
                                    },
                                    0.0f, duration);
  runningFade_->SetEase(engine::Ease::OutCirc);
  // Touches reach the scene again once the panel is gone.
  runningFade_->OnComplete([panel] {
    if (panel) panel->SetActive(false);
  });
  return runningFade_;
}

// Indexes outside 0 to 3 are ignored, as is a marker that is not attached yet or already gone.
// Repeated calls just move the marker, which stays visible until HideReplayFinger.
void UISystem::ShowReplayFinger(int index, engine::Vector3 screenPos) {
  if (index < 0 || index >= kFingerCount) return;
  engine::GameObject* marker = replayFingers[static_cast<size_t>(index)].Get();
  if (!marker) return;
  marker->SetActive(true);
  marker->GetTransform().SetLocalPosition(CanvasPoint(screenPos));
}

void UISystem::HideReplayFinger(int index) {
  if (index < 0 || index >= kFingerCount) return;
  if (engine::GameObject* marker = replayFingers[static_cast<size_t>(index)].Get())
    marker->SetActive(false);
}

}  // namespace game
