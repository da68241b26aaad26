/*
 * Builds value tweens from getter and setter pairs and registers them with the current world's
 * manager. Makers for transforms go through OnTransform, which ties the tween to its target, while
 * Text and Sequence register theirs directly. Punches reuse the same path with a shape in place of
 * the straight blend.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Transform.h"
#include "engine/tween/Punch.h"
#include "engine/tween/TextReveal.h"

namespace engine::tweens {
namespace {

// Callers name T themselves, since a lambda cannot match a std::function parameter while T is
// still being deduced. The lambdas hold a Ref instead of the plain reference because the tween can
// outlive the transform.
template <class T>
TweenPtr OnTransform(Transform& target, std::function<T(Transform&)> get,
                     std::function<void(Transform&, const T&)> set, T end, float duration,
                     typename ValueTween<T>::Shape shape = {}) {
  Ref<Transform> ref(target);
  auto tween = std::make_shared<ValueTween<T>>(
      [ref, get = std::move(get)] { return get(*ref); },
      [ref, set = std::move(set)](const T& value) { set(*ref, value); }, end, duration,
      std::move(shape));
  // The tween checks the target before calling either.
  tween->SetTarget(ref);
  Manager().Add(tween);
  return tween;
}

// Each update reads the whole position and replaces one component, so tweens on different axes of
// one transform can run side by side.
TweenPtr MoveAxis(Transform& target, int axis, float end, float duration) {
  return OnTransform<float>(
      target, [axis](Transform& t) { return t.LocalPosition()[axis]; },
      [axis](Transform& t, const float& v) {
        Vector3 p = t.LocalPosition();
        p[axis] = v;
        t.SetLocalPosition(p);
      },
      end, duration);
}

// Ignores the end value and adds the scaled punch to the start; the makers pass the punch as the
// end only because OnTransform requires one.
typename ValueTween<Vector3>::Shape PunchOf(Vector3 punch, int vibrato, float elasticity) {
  return [=](const Vector3& start, const Vector3&, float t) {
    return start + punch * PunchShape(t, vibrato, elasticity);
  };
}

}  // namespace

// Looked up on each call, so a tween goes to the world that is current when it is made.
TweenManager& Manager() { return World::Current().Service<TweenManager>(); }

TweenPtr Move(Transform& target, Vector3 end, float duration) {
  return OnTransform<Vector3>(
      target, [](Transform& t) { return t.Position(); },
      [](Transform& t, const Vector3& v) { t.SetPosition(v); }, end, duration);
}

TweenPtr LocalMove(Transform& target, Vector3 end, float duration) {
  return OnTransform<Vector3>(
      target, [](Transform& t) { return t.LocalPosition(); },
      [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); }, end, duration);
}

TweenPtr LocalMoveX(Transform& target, float end, float duration) {
  return MoveAxis(target, 0, end, duration);
}
TweenPtr LocalMoveY(Transform& target, float end, float duration) {
  return MoveAxis(target, 1, end, duration);
}
TweenPtr LocalMoveZ(Transform& target, float end, float duration) {
  return MoveAxis(target, 2, end, duration);
}

TweenPtr Scale(Transform& target, Vector3 end, float duration) {
  return OnTransform<Vector3>(
      target, [](Transform& t) { return t.LocalScale(); },
      [](Transform& t, const Vector3& v) { t.SetLocalScale(v); }, end, duration);
}

// When relative, the number is added to each axis: 0.5 on a scale of (1, 2, 1) ends at (1.5, 2.5,
// 1.5).
TweenPtr Scale(Transform& target, float end, float duration) {
  return Scale(target, Vector3{end, end, end}, duration);
}

// The angles become a single quaternion up front, so whole turns are lost: 370 degrees about an
// axis plays like 10.
TweenPtr Rotate(Transform& target, Vector3 endEuler, float duration) {
  return OnTransform<Quaternion>(
      target, [](Transform& t) { return t.Rotation(); },
      [](Transform& t, const Quaternion& q) { t.SetRotation(q); }, Quaternion::Euler(endEuler),
      duration);
}

TweenPtr LocalRotate(Transform& target, Vector3 endEuler, float duration) {
  return LocalRotateQuaternion(target, Quaternion::Euler(endEuler), duration);
}

TweenPtr LocalRotateQuaternion(Transform& target, Quaternion end, float duration) {
  return OnTransform<Quaternion>(
      target, [](Transform& t) { return t.LocalRotation(); },
      [](Transform& t, const Quaternion& q) { t.SetLocalRotation(q); }, end, duration);
}

TweenPtr PunchPosition(Transform& target, Vector3 punch, float duration, int vibrato,
                       float elasticity) {
  TweenPtr tween = OnTransform<Vector3>(
      target, [](Transform& t) { return t.LocalPosition(); },
      [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); }, punch, duration,
      PunchOf(punch, vibrato, elasticity));
  // The shape receives eased progress, so another ease would distort the timing of the swings.
  tween->SetEase(Ease::Linear);
  return tween;
}

TweenPtr PunchScale(Transform& target, Vector3 punch, float duration, int vibrato,
                    float elasticity) {
  TweenPtr tween = OnTransform<Vector3>(
      target, [](Transform& t) { return t.LocalScale(); },
      [](Transform& t, const Vector3& v) { t.SetLocalScale(v); }, punch, duration,
      PunchOf(punch, vibrato, elasticity));
  tween->SetEase(Ease::Linear);
  return tween;
}

TweenPtr PunchRotation(Transform& target, Vector3 punch, float duration, int vibrato,
                       float elasticity) {
  // The angles are tweened as a vector and applied on top of the start orientation.
  struct State {
    Quaternion start;
  };
  // Shared because the getter and the setter are separate function objects that need the same
  // start orientation.
  auto state = std::make_shared<State>();
  TweenPtr tween = OnTransform<Vector3>(
      target,
      [state](Transform& t) {
        state->start = t.LocalRotation();
        return Vector3::Zero();
      },
      [state](Transform& t, const Vector3& angles) {
        // Built from the stored start each time, so the swings do not add up from update to
        // update.
        t.SetLocalRotation(state->start * Quaternion::Euler(angles));
      },
      punch, duration, PunchOf(punch, vibrato, elasticity));
  tween->SetEase(Ease::Linear);
  return tween;
}

// Tweens a progress from 0 to 1 and derives the text from it: at eased 0.5, "Hello" over "-----"
// gives floor(2.5) = 2 characters, so "He---".
TweenPtr Text(std::function<void(const std::string&)> setter, std::string from, std::string to,
              float duration, bool richText) {
  auto tween =
      std::make_shared<ValueTween<float>>([] { return 0.0f; },
                                          [setter = std::move(setter), from = std::move(from),
                                           to = std::move(to), richText](const float& progress) {
                                            // The wrapping lambda is never empty, so the check for
                                            // an empty setter in ValueTween cannot catch this one.
                                            if (setter)
                                              setter(RevealText(from, to, progress, richText));
                                          },
                                          1.0f, duration);
  Manager().Add(tween);
  return tween;
}

SequencePtr Sequence() {
  // Qualified because the plain name means this function here.
  auto sequence = std::make_shared<engine::Sequence>();
  Manager().Add(sequence);
  return sequence;
}

}  // namespace engine::tweens
