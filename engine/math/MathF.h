#pragma once

#include <climits>
#include <cmath>
#include <limits>

namespace engine {

// Scalar helpers. Angles are degrees unless a name says otherwise. Everything lives in
// engine::MathF and is also pulled into engine itself, so both MathF::Lerp and Lerp work.
namespace MathF {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
// Smallest positive float (a denormal), used to guard divisions.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

constexpr float Min(float a, float b) { return a < b ? a : b; }
constexpr float Max(float a, float b) { return a > b ? a : b; }
constexpr int Min(int a, int b) { return a < b ? a : b; }
constexpr int Max(int a, int b) { return a > b ? a : b; }

constexpr float Abs(float v) { return v < 0.0f ? -v : v; }

constexpr float Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
constexpr int Clamp(int value, int min, int max) {
  return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// 0 when a == b, so a degenerate range never divides by zero.
constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// 1 for zero (and -0), like a step function.
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

inline bool Approximately(float a, float b) {
  return std::fabs(b - a) <
         Max(1e-6f * Max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8.0f);
}

// Wraps t into [0, length).
inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Goes 0 -> length -> 0 as t grows.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

constexpr float MoveTowards(float current, float target, float maxDelta) {
  if (Abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// Shortest signed difference between two angles, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// Interpolates from -> to with an ease-in/ease-out curve; t is clamped to 0..1.
constexpr float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// Round half to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> -0. Does not depend on the
// floating point rounding mode, so results are the same on every machine.
inline float RoundHalfEven(float v) {
  if (!std::isfinite(v) || std::fabs(v) >= 8388608.0f) return v;  // already integral
  float floor = std::floor(v);
  float frac = v - floor;  // exact for |v| < 2^23
  float result = floor;
  if (frac > 0.5f) {
    result = floor + 1.0f;
  } else if (frac == 0.5f) {
    result = std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
  }
  return result == 0.0f ? std::copysign(0.0f, v) : result;
}

// Float to int without undefined behaviour: NaN gives 0, out of range saturates.
inline int SaturatingToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return INT_MAX;
  if (v < -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

inline float Round(float v) { return RoundHalfEven(v); }
inline float Floor(float v) { return std::floor(v); }
inline float Ceil(float v) { return std::ceil(v); }
inline int RoundToInt(float v) { return SaturatingToInt(RoundHalfEven(v)); }
inline int FloorToInt(float v) { return SaturatingToInt(std::floor(v)); }
inline int CeilToInt(float v) { return SaturatingToInt(std::ceil(v)); }

}  // namespace MathF

using MathF::Abs;
using MathF::Approximately;
using MathF::Ceil;
using MathF::CeilToInt;
using MathF::Clamp;
using MathF::Clamp01;
using MathF::Deg2Rad;
using MathF::DeltaAngle;
using MathF::Epsilon;
using MathF::Floor;
using MathF::FloorToInt;
using MathF::InverseLerp;
using MathF::Lerp;
using MathF::LerpUnclamped;
using MathF::Max;
using MathF::Min;
using MathF::MoveTowards;
using MathF::Pi;
using MathF::PingPong;
using MathF::Rad2Deg;
using MathF::Repeat;
using MathF::Round;
using MathF::RoundHalfEven;
using MathF::RoundToInt;
using MathF::SaturatingToInt;
using MathF::Sign;
using MathF::SmoothStep;

}  // namespace engine
