#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The standard easing curves. Enumerator names are also the names content files use.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
};

// What a tween uses unless told otherwise.
constexpr Ease kDefaultEase = Ease::OutQuad;
constexpr float kDefaultOvershoot = 1.70158f;

// The eased value of t01 (clamped to 0..1): 0 at 0 and 1 at 1; the Back curves leave
// 0..1 in between, by an amount set by overshoot (InOutBack scales it by 1.525).
float EaseValue(Ease ease, float t01, float overshoot = kDefaultOvershoot);

// "Linear", "InOutBack", ...: exactly the enumerator names; empty for anything else.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
