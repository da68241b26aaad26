#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/MathF.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace tween_detail {

// Integers are rounded half to even, like MathF::RoundToInt everywhere else.
inline int Interpolate(int a, int b, float t) {
  return MathF::RoundToInt(static_cast<float>(a + static_cast<double>(b - a) * t));
}
inline Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float t) {
  return Quaternion::SlerpUnclamped(a, b, t);
}
template <class T>
T Interpolate(const T& a, const T& b, float t) {
  return a + (b - a) * t;
}

}  // namespace tween_detail

// A tween of one value reached through a getter and a setter: float, int, Vector2,
// Vector3, Color, or a rotation (Quaternion, slerped the short way round). The start
// value is read when the tween starts. An optional shape replaces the straight blend
// of start and end (punches use one). With a target, the tween dies quietly once the
// target is gone; getter and setter are not called again.
template <class T>
class ValueTween final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;
  using Shape = std::function<T(const T& start, const T& end, float eased)>;

  ValueTween(Getter getter, Setter setter, T end, float duration, Shape shape = {})
      : Tween(duration),
        getter_(std::move(getter)),
        setter_(std::move(setter)),
        given_(end),
        start_(end),
        end_(end),
        shape_(std::move(shape)) {}

  void SetTarget(Ref<Transform> target) {
    target_ = std::move(target);
    hasTarget_ = true;
  }

  T StartValue() const { return start_; }
  T EndValue() const { return end_; }

 protected:
  bool TargetAlive() const override {
    if (!hasTarget_) return true;
    const Transform* t = target_.Get();
    return t && !t->IsDead();
  }

  bool Startup() override {
    if (!TargetAlive()) return false;
    const T current = getter_ ? getter_() : given_;
    const T other = IsRelative() ? Offset(current, given_) : given_;
    start_ = IsFrom() ? other : current;
    end_ = IsFrom() ? current : other;
    return true;
  }

  void Render(int loop, double /*from*/, double to) override {
    if (!TargetAlive() || !setter_) return;
    const float eased = Progress(loop, to);
    T a = start_;
    T b = end_;
    if (GetLoopType() == LoopType::Incremental && loop > 0) {
      if constexpr (!std::is_same_v<T, Quaternion>) {
        const T step = (end_ - start_) * loop;
        a = a + step;
        b = b + step;
      }
    }
    if (shape_) {
      setter_(shape_(a, b, eased));
    } else if (eased == 1.0f || eased == 0.0f) {
      setter_(eased == 1.0f ? b : a);  // exact at the ends, whatever the rounding
    } else {
      setter_(tween_detail::Interpolate(a, b, eased));
    }
  }

 private:
  static T Offset(const T& base, const T& by) {
    if constexpr (std::is_same_v<T, Quaternion>) {
      return base * by;
    } else {
      return base + by;
    }
  }

  Getter getter_;
  Setter setter_;
  T given_;
  T start_;
  T end_;
  Shape shape_;
  Ref<Transform> target_;
  bool hasTarget_ = false;
};

}  // namespace engine
