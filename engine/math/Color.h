/*
 * Holds a floating-point colour and converts it to and from 8-bit channels. Arithmetic and
 * blending work on the four channels independently, alpha included, and may leave the 0..1 range.
 * Clamping happens only in Lerp, which limits t, and in ToRgba8, which limits the channels.
 */
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math/Color32.h"
#include "engine/math/MathF.h"

namespace engine {

// Linear RGBA, channels nominally 0..1 (not clamped by arithmetic).
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

  static constexpr Color FromRgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // A colour made here and passed through ToRgba8 comes back with the same bytes.
  static constexpr Color FromColor32(Color32 c) { return FromRgba8(c.r, c.g, c.b, c.a); }
  // Clamped to 0..1 and rounded to the nearest step.
  Color32 ToRgba8() const {
    auto channel = [](float v) {
      // Clamping before the cast keeps the result within 0..255, so nothing wraps. A channel of
      // 0.5 becomes 127.5 and rounds to the even 128; NaN passes through the clamp and ends as 0.
      return static_cast<std::uint8_t>(MathF::RoundToInt(MathF::Clamp01(v) * 255.0f));
    };
    return {channel(r), channel(g), channel(b), channel(a)};
  }

  // Perceived brightness.
  constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  constexpr float MaxColorComponent() const { return MathF::Max(r, MathF::Max(g, b)); }

  // A t outside 0..1 extrapolates: from 0 to 1 with t = 1.5 a channel becomes 1.5.
  static constexpr Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  static constexpr Color Lerp(Color x, Color y, float t) {
    return LerpUnclamped(x, y, MathF::Clamp01(t));
  }
};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, Color c) { return c * s; }
constexpr Color operator/(Color c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
// Approximate, like the float vectors.
constexpr bool operator==(Color x, Color y) {
  // The limit applies to the squared distance, so colours match when they are less than about 1e-5
  // apart. Neighbouring 8-bit steps differ by about 0.004 and stay distinct.
  Color d = x - y;
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 9.99999944e-11f;
}
constexpr bool operator!=(Color x, Color y) { return !(x == y); }

constexpr Color Lerp(Color x, Color y, float t) { return Color::Lerp(x, y, t); }
constexpr Color LerpUnclamped(Color x, Color y, float t) { return Color::LerpUnclamped(x, y, t); }

}  // namespace engine
