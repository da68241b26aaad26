#pragma once

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/foundation/SingletonComponent.h"

namespace game {

// The process-wide UI layer: the full-screen fade of every scene change, a ripple under
// every finger that touches the screen, and the markers of replayed fingers.
class UISystem : public SingletonComponent<UISystem> {
 public:
  static constexpr int kFingerCount = 4;

  // The UI layer has arrived; fades must wait for this.
  bool IsSetuped() const { return static_cast<bool>(canvas); }

  // Covers / uncovers the screen, continuing from the current opacity.
  engine::TweenPtr FadeOut(float duration);
  engine::TweenPtr FadeIn(float duration);

  void ShowReplayFinger(int index, engine::Vector3 screenPos);
  void HideReplayFinger(int index);

  engine::GameObject* Canvas() const { return canvas.Get(); }
  engine::GameObject* FadePanel() const { return fadePanel.Get(); }
  engine::Image* FadePanelImage() const { return fadePanelimage.Get(); }

  void Awake() override;
  std::string TypeName() const override { return "UISystem"; }

 private:
  void Attach(engine::GameObject& layer);
  void ShowRipple(int finger);
  // A screen point as a local point of the canvas rectangle, through the main camera.
  engine::Vector3 CanvasPoint(engine::Vector3 screenPos) const;
  void StopRunningFade();

  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::GameObject> fadePanel;
  engine::Ref<engine::Image> fadePanelimage;
  engine::TweenPtr runningFade_;
  std::array<engine::Ref<engine::GameObject>, kFingerCount> replayFingers;
};

}  // namespace game
