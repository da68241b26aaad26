#include "engine/noise/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

using Permutation = std::array<std::uint8_t, PerlinNoise::kPeriod * 2>;

// A fixed shuffle of 0..255, doubled so that corner lookups never wrap. The seed is part of
// the game's look: changing it changes every swaying bush.
Permutation MakePermutation() {
  Permutation p{};
  for (int i = 0; i < PerlinNoise::kPeriod; ++i)
    p[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
  std::uint32_t state = 0x9E3779B9u;
  for (int i = PerlinNoise::kPeriod - 1; i > 0; --i) {
    // xorshift32: the same sequence everywhere, unlike the standard library's engines'
    // distributions.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const int j = static_cast<int>(state % static_cast<std::uint32_t>(i + 1));
    std::swap(p[static_cast<size_t>(i)], p[static_cast<size_t>(j)]);
  }
  for (int i = 0; i < PerlinNoise::kPeriod; ++i) {
    p[static_cast<size_t>(i + PerlinNoise::kPeriod)] = p[static_cast<size_t>(i)];
  }
  return p;
}

const Permutation& Table() {
  static const Permutation table = MakePermutation();
  return table;
}

// Eight unit gradients: the axes and the diagonals.
float Gradient(std::uint8_t hash, float x, float y) {
  constexpr float kDiagonal = 0.70710678f;
  switch (hash & 7) {
    case 0:
      return x;
    case 1:
      return -x;
    case 2:
      return y;
    case 3:
      return -y;
    case 4:
      return (x + y) * kDiagonal;
    case 5:
      return (-x + y) * kDiagonal;
    case 6:
      return (x - y) * kDiagonal;
    default:
      return (-x - y) * kDiagonal;
  }
}

// 6t^5 - 15t^4 + 10t^3: flat at both ends, so the noise has no creases at cell borders.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The cell index of a coordinate within one period, and the offset into that cell.
void Split(float v, int& cell, float& offset) {
  const double floor = std::floor(static_cast<double>(v));
  offset = static_cast<float>(static_cast<double>(v) - floor);
  double wrapped = std::fmod(floor, static_cast<double>(PerlinNoise::kPeriod));
  if (wrapped < 0.0) wrapped += PerlinNoise::kPeriod;
  cell = static_cast<int>(wrapped);
}

}  // namespace

float PerlinNoise::Noise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  int xi = 0;
  int yi = 0;
  float xf = 0.0f;
  float yf = 0.0f;
  Split(x, xi, xf);
  Split(y, yi, yf);
  const Permutation& p = Table();
  auto hash = [&](int cx, int cy) {
    return p[static_cast<size_t>(p[static_cast<size_t>(cx)] + cy)];
  };
  const float u = Fade(xf);
  const float v = Fade(yf);
  const float bottom =
      Lerp(Gradient(hash(xi, yi), xf, yf), Gradient(hash(xi + 1, yi), xf - 1.0f, yf), u);
  const float top = Lerp(Gradient(hash(xi, yi + 1), xf, yf - 1.0f),
                         Gradient(hash(xi + 1, yi + 1), xf - 1.0f, yf - 1.0f), u);
  // With unit gradients the raw value stays within +-sqrt(1/2); stretch it to 0..1.
  const float raw = Lerp(bottom, top, v) * 1.41421356f;
  const float value = 0.5f + 0.5f * raw;
  return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

}  // namespace engine
