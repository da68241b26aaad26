/*
 * Maps a fraction of time to an eased fraction, and translates between curves and their names.
 * EaseValue clamps the time once and picks a formula; the Quad to Quint families share three power
 * helpers and differ in the exponent alone. Both name lookups scan one table, so a new curve needs
 * an entry there as well as a case in EaseValue.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/math/MathF.h"

namespace engine {
namespace {

constexpr std::array<std::pair<Ease, std::string_view>, 25> kNames{{
    {Ease::Linear, "Linear"},         {Ease::InSine, "InSine"},   {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},   {Ease::InQuad, "InQuad"},   {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},   {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"}, {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"}, {Ease::InQuint, "InQuint"}, {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"}, {Ease::InExpo, "InExpo"},   {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},   {Ease::InCirc, "InCirc"},   {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},   {Ease::InBack, "InBack"},   {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
}};

// t^n and the mirrored forms shared by the polynomial families.
float In(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float Out(float t, int n) { return 1.0f - std::pow(1.0f - t, static_cast<float>(n)); }
// Two half-size copies of In, the second turned about the midpoint. With n = 2, t = 0.25 gives
// 0.5^2 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float InOut(float t, int n) {
  return t < 0.5f ? In(2.0f * t, n) / 2.0f : 1.0f - In(2.0f - 2.0f * t, n) / 2.0f;
}

}  // namespace

float EaseValue(Ease ease, float t01, float overshoot) {
  // The circular curves rely on this: t beyond 1 would put a negative number under their square
  // roots.
  const float t = MathF::Clamp01(t01);
  const float s = overshoot;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * MathF::Pi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * MathF::Pi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(MathF::Pi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
      return In(t, 2);
    case Ease::OutQuad:
      return Out(t, 2);
    case Ease::InOutQuad:
      return InOut(t, 2);
    case Ease::InCubic:
      return In(t, 3);
    case Ease::OutCubic:
      return Out(t, 3);
    case Ease::InOutCubic:
      return InOut(t, 3);
    case Ease::InQuart:
      return In(t, 4);
    case Ease::OutQuart:
      return Out(t, 4);
    case Ease::InOutQuart:
      return InOut(t, 4);
    case Ease::InQuint:
      return In(t, 5);
    case Ease::OutQuint:
      return Out(t, 5);
    case Ease::InOutQuint:
      return InOut(t, 5);
    case Ease::InExpo:
      // The power alone gives 2^-10, about 0.001, at t = 0, so the end is pinned to reach exactly
      // 0. The other Expo curves pin their ends for the same reason.
      return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc: {
      if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f;
      const float u = 2.0f - 2.0f * t;
      return (std::sqrt(1.0f - u * u) + 1.0f) / 2.0f;
    }
    case Ease::InBack:
      // Negative while t is below s / (s + 1). With s = 1.70158, t = 0.5 gives about 0.338 - 0.425
      // = -0.088; with s = 0 this is plain InCubic.
      return (s + 1.0f) * t * t * t - s * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      // InBack mirrored, so it passes 1 before settling: t = 0.5 gives about 1.088 with s =
      // 1.70158.
      return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      const float c = s * 1.525f;
      // The halves meet at 0.5: u is 1 at the end of the first and -1 at the start of the second,
      // and c cancels out in both.
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((c + 1.0f) * u - c) / 2.0f;
      }
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((c + 1.0f) * u + c) + 2.0f) / 2.0f;
    }
  }
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (const auto& [ease, text] : kNames) {
    if (text == name) return ease;
  }
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  for (const auto& [value, text] : kNames) {
    if (value == ease) return text;
  }
  // A value outside the table gets the name of the curve that EaseValue falls back to.
  return "Linear";
}

}  // namespace engine
