#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

namespace engine {

class Transform;

// Makers of tweens, registered with the current world's TweenManager. Every tween
// plays at once with the default ease (kDefaultEase) unless noted, and captures its
// start value when it starts (after its delay).
namespace tweens {

// The manager of the current world.
TweenManager& Manager();

// A value through a getter and a setter; the type is the getter's: float, int,
// Vector2, Vector3 or Color. An int tween calls the setter at every update with the
// current value rounded half to even, so it passes every integer on the way as long
// as the frames are fine enough.
template <class Getter, class Setter, class V>
TweenPtr To(Getter&& getter, Setter&& setter, V end, float duration) {
  using T = std::remove_cvref_t<std::invoke_result_t<Getter&>>;
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
                    std::is_same_v<T, Vector3> || std::is_same_v<T, Color>,
                "tweens::To takes float, int, Vector2, Vector3 or Color values");
  auto tween = std::make_shared<ValueTween<T>>(
      typename ValueTween<T>::Getter(std::forward<Getter>(getter)),
      typename ValueTween<T>::Setter(
          [set = std::forward<Setter>(setter)](const T& value) mutable { set(value); }),
      static_cast<T>(end), duration);
  Manager().Add(tween);
  return tween;
}

// Transforms. The tween holds a safe reference and dies without completing (OnKill,
// no OnComplete) once the transform is gone.
TweenPtr Move(Transform& target, Vector3 end, float duration);
TweenPtr LocalMove(Transform& target, Vector3 end, float duration);
TweenPtr LocalMoveX(Transform& target, float end, float duration);
TweenPtr LocalMoveY(Transform& target, float end, float duration);
TweenPtr LocalMoveZ(Transform& target, float end, float duration);
// Local scale.
TweenPtr Scale(Transform& target, Vector3 end, float duration);
TweenPtr Scale(Transform& target, float end, float duration);
// To an orientation given as Euler angles (degrees), the short way round; relative:
// turned by that much about the start orientation's own axes.
TweenPtr Rotate(Transform& target, Vector3 endEuler, float duration);
TweenPtr LocalRotate(Transform& target, Vector3 endEuler, float duration);
TweenPtr LocalRotateQuaternion(Transform& target, Quaternion end, float duration);

// Shakes the local position / local scale / local Euler angles away from where they
// start and back (PunchShape): `vibrato` swings over the duration, swings back scaled
// by elasticity; linear ease. Ends exactly at the start value.
TweenPtr PunchPosition(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
TweenPtr PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
TweenPtr PunchRotation(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);

// Types `to` over `from` (RevealText), calling the setter with the text shown at
// every update.
TweenPtr Text(std::function<void(const std::string&)> setter, std::string from, std::string to,
              float duration, bool richText = true);

// An empty sequence (linear ease), playing once filled.
SequencePtr Sequence();

}  // namespace tweens
}  // namespace engine
