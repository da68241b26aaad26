/*
 * Sorts the screen into one of three cases by its height-to-width ratio: the design shape, wider
 * or taller. Masks are first switched off, then the pair for that case comes back on; only the
 * taller case touches the field of view and the scaled object.
 */
#include "game/scenery/CameraScript.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/MathF.h"
#include "engine/platform/Screen.h"
#include "game/rail/MathUtility.h"

namespace game {
namespace {

// Each mask on its own: a scene may leave any of them out.
void SetMaskActive(const engine::Ref<engine::GameObject>& mask, bool active) {
  if (mask) mask->SetActive(active);
}

}  // namespace

void CameraScript::Awake() {
  const engine::Screen& screen = GetWorld().Service<engine::Screen>();
  // Height over width, so a wider screen gives the smaller number: 1920x1080 gives 0.5625,
  // 1024x768 gives 0.75.
  const float a = static_cast<float>(screen.Height()) / static_cast<float>(screen.Width());

  if (OutSideLeft) {
    SetMaskActive(OutSideLeft, false);
    SetMaskActive(OutSideRight, false);
    SetMaskActive(OutSideTop, false);
    SetMaskActive(OutSideBottom, false);
  }

  if (!MathUtility::IsNearlyZero(MathUtility::DesignAspect - a)) {
    if (a < MathUtility::DesignAspect) {
      if (OutSideLeft) {
        SetMaskActive(OutSideLeft, true);
        SetMaskActive(OutSideRight, true);
      }
    } else {
      if (OutSideTop) {
        SetMaskActive(OutSideTop, true);
        SetMaskActive(OutSideBottom, true);
      }
      engine::Camera* camera = GetGameObject().GetComponent<engine::Camera>();
      if (!camera) camera = engine::Camera::Main();
      if (camera) {
        // The visible height follows the tangent of half the angle, not the angle itself: at 0.75
        // against 0.5625, 60 degrees becomes about 75.2.
        const float halfFov = camera->fieldOfView * 0.5f * engine::MathF::Deg2Rad;
        camera->fieldOfView = 2.0f * std::atan(a * std::tan(halfFov) / MathUtility::DesignAspect) *
                              engine::MathF::Rad2Deg;
      }
      if (scaleObject) {
        engine::Transform& t = scaleObject->GetTransform();
        t.SetLocalScale(t.LocalScale() * (a / MathUtility::DesignAspect));
      }
    }
  }

  // The fit multiplies the current values, so a second run would compound it.
  GetWorld().Destroy(*this);
}

}  // namespace game
