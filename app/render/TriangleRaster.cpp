#include "app/render/TriangleRaster.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace app {
namespace {

// Corners in half pixels, so that pixel centres (odd) and corners (even) are whole.
struct Point {
  long long x = 0;
  long long y = 0;
};

Point Snap(SDL_FPoint f) {
  // Far beyond any picture: clamped before the cast, which could not hold it.
  constexpr float kFar = 1 << 28;
  const int x = static_cast<int>(std::clamp(f.x, -kFar, kFar));
  const int y = static_cast<int>(std::clamp(f.y, -kFar, kFar));
  return {2LL * x, 2LL * y};
}

long long FloorDiv(long long n, long long d) {
  long long q = n / d;
  if (n % d != 0 && (n < 0) != (d < 0)) --q;
  return q;
}

// An edge's function at pixel (x, y) is step * x + RowStart(y); inside is >= bias.
struct Edge {
  long long dx = 0;
  long long dy = 0;
  Point from;
  long long step = 0;
  long long bias = 0;

  long long RowStart(long long y) const { return dx * (2 * y + 1 - from.y) + dy * (from.x - 1); }
};

// A number n / d kept as quotient and remainder while n grows by a fixed step: the
// exact floor of an interpolated channel without a division per pixel.
struct Stepper {
  long long q = 0;
  long long r = 0;
  long long stepQ = 0;
  long long stepR = 0;
  long long d = 1;

  void Start(long long n, long long step, long long divisor) {
    d = divisor;
    q = FloorDiv(n, d);
    r = n - q * d;
    stepQ = FloorDiv(step, d);
    stepR = step - stepQ * d;
  }
  void Next() {
    q += stepQ;
    r += stepR;
    if (r >= d) {
      r -= d;
      ++q;
    }
  }
};

std::uint8_t Channel(const SDL_Color& c, int k) {
  const std::uint8_t channels[4] = {c.r, c.g, c.b, c.a};
  return channels[k];
}

// SDL's blend of a straight colour over the target, alpha counting as full.
void Blend(std::uint8_t* d, const std::uint8_t (&s)[4]) {
  const int a = s[3];
  if (a == 0) return;
  if (a == 255) {
    std::memcpy(d, s, 4);
    return;
  }
  const int keep = 255 - a;
  for (int k = 0; k < 3; ++k)
    d[k] = static_cast<std::uint8_t>(((s[k] * a) >> 8) + ((d[k] * keep) >> 8));
  d[3] = static_cast<std::uint8_t>(((255 * a) >> 8) + ((d[3] * keep) >> 8));
}

}  // namespace

void RasterTriangle(const RasterTarget& target, const SDL_Vertex& a, const SDL_Vertex& b,
                    const SDL_Vertex& c) {
  Point v[3] = {Snap(a.position), Snap(b.position), Snap(c.position)};
  SDL_Color colour[3] = {a.color, b.color, c.color};
  long long area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
  if (area == 0) return;
  if (area < 0) {
    std::swap(v[1], v[2]);
    std::swap(colour[1], colour[2]);
    area = -area;
  }
  const long long x0 = std::max(0LL, std::min({v[0].x, v[1].x, v[2].x}) / 2);
  const long long x1 =
      std::min<long long>(target.width - 1, std::max({v[0].x, v[1].x, v[2].x}) / 2);
  const long long y0 = std::max(0LL, std::min({v[0].y, v[1].y, v[2].y}) / 2);
  const long long y1 =
      std::min<long long>(target.height - 1, std::max({v[0].y, v[1].y, v[2].y}) / 2);
  if (x0 > x1 || y0 > y1) return;
  // Edge i lies opposite corner i and weighs that corner's colour.
  Edge edges[3];
  for (int i = 0; i < 3; ++i) {
    const Point& from = v[(i + 1) % 3];
    const Point& to = v[(i + 2) % 3];
    Edge& e = edges[i];
    e.dx = to.x - from.x;
    e.dy = to.y - from.y;
    e.from = from;
    e.step = -2 * e.dy;
    // A centre on an edge goes to the triangle on the edge's one side only.
    e.bias = e.dy < 0 ? 0 : 1;
  }
  const bool uniform = std::memcmp(&colour[0], &colour[1], sizeof(SDL_Color)) == 0 &&
                       std::memcmp(&colour[0], &colour[2], sizeof(SDL_Color)) == 0;
  const std::uint8_t flat[4] = {colour[0].r, colour[0].g, colour[0].b, colour[0].a};
  std::uint32_t flatPixel = 0;
  std::memcpy(&flatPixel, flat, 4);
  long long channelStep[4] = {};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 3; ++i) channelStep[k] += edges[i].step * Channel(colour[i], k);
  }
  for (long long y = y0; y <= y1; ++y) {
    long long lo = x0;
    long long hi = x1;
    long long start[3];
    bool empty = false;
    for (int i = 0; i < 3; ++i) {
      const Edge& e = edges[i];
      start[i] = e.RowStart(y);
      if (e.step == 0) {
        empty = empty || start[i] < e.bias;
      } else if (e.step > 0) {
        lo = std::max(lo, -FloorDiv(start[i] - e.bias, e.step));
      } else {
        hi = std::min(hi, FloorDiv(start[i] - e.bias, -e.step));
      }
    }
    if (empty || lo > hi) continue;
    std::uint8_t* row = target.pixels + y * target.pitch;
    if (uniform && flat[3] == 255) {
      auto* pixels = reinterpret_cast<std::uint32_t*>(row);
      std::fill(pixels + lo, pixels + hi + 1, flatPixel);
      continue;
    }
    if (uniform) {
      for (long long x = lo; x <= hi; ++x) Blend(row + 4 * x, flat);
      continue;
    }
    Stepper channels[4];
    for (int k = 0; k < 4; ++k) {
      long long n = 0;
      for (int i = 0; i < 3; ++i) n += (start[i] + edges[i].step * lo) * Channel(colour[i], k);
      channels[k].Start(n, channelStep[k], area);
    }
    for (long long x = lo; x <= hi; ++x) {
      const std::uint8_t s[4] = {
          static_cast<std::uint8_t>(channels[0].q), static_cast<std::uint8_t>(channels[1].q),
          static_cast<std::uint8_t>(channels[2].q), static_cast<std::uint8_t>(channels[3].q)};
      Blend(row + 4 * x, s);
      for (Stepper& channel : channels) channel.Next();
    }
  }
}

}  // namespace app
