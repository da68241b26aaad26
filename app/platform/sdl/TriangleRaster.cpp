#include "app/platform/sdl/TriangleRaster.h"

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

// SDL's blend of a straight colour over the target, alpha counting as full; `a` is 1..254.
inline void BlendPart(std::uint8_t* d, const std::uint8_t (&s)[4], int a) {
  const int keep = 255 - a;
  for (int k = 0; k < 3; ++k)
    d[k] = static_cast<std::uint8_t>(((s[k] * a) >> 8) + ((d[k] * keep) >> 8));
  d[3] = static_cast<std::uint8_t>(((255 * a) >> 8) + ((d[3] * keep) >> 8));
}

inline void Blend(std::uint8_t* d, const std::uint8_t (&s)[4]) {
  const int a = s[3];
  if (a == 0) return;
  if (a == 255) {
    std::memcpy(d, s, 4);
    return;
  }
  BlendPart(d, s, a);
}

// BlendPart over a run of pixels, two channels a multiply: each 16-bit half of a product
// holds one channel's d * keep exactly, and the sum cannot carry into the next channel.
void BlendRow(std::uint32_t* pixels, long long count, const std::uint8_t (&s)[4]) {
  const std::uint32_t a = s[3];
  const std::uint32_t keep = 255 - a;
  std::uint8_t add[4];
  for (int k = 0; k < 3; ++k) add[k] = static_cast<std::uint8_t>((s[k] * a) >> 8);
  add[3] = static_cast<std::uint8_t>((255 * a) >> 8);
  std::uint32_t source = 0;
  std::memcpy(&source, add, 4);
  for (long long i = 0; i < count; ++i) {
    const std::uint32_t d = pixels[i];
    const std::uint32_t even = (((d & 0x00ff00ffu) * keep) >> 8) & 0x00ff00ffu;
    const std::uint32_t odd = (((d >> 8) & 0x00ff00ffu) * keep) & 0xff00ff00u;
    pixels[i] = source + even + odd;
  }
}

// One side of an edge's span on a row: the first (or last) pixel inside, kept exactly as
// the row moves down instead of divided out again on every row.
struct EdgeBound {
  Stepper at;
  bool lower = false;  // bounds the span from the left

  long long Value() const { return lower ? -at.q : at.q; }
};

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
  // Each row's function grows by 2 dx; a sloped edge's bound is its quotient by the step.
  EdgeBound bounds[3];
  int boundCount = 0;
  long long flatStart[3] = {};
  long long flatRow[3] = {};
  int flatCount = 0;
  for (const Edge& e : edges) {
    const long long start = e.RowStart(y0) - e.bias;
    if (e.step == 0) {
      flatStart[flatCount] = start;
      flatRow[flatCount++] = 2 * e.dx;
      continue;
    }
    EdgeBound& bound = bounds[boundCount++];
    bound.lower = e.step > 0;
    bound.at.Start(start, 2 * e.dx, bound.lower ? e.step : -e.step);
  }
  const bool uniform = std::memcmp(&colour[0], &colour[1], sizeof(SDL_Color)) == 0 &&
                       std::memcmp(&colour[0], &colour[2], sizeof(SDL_Color)) == 0;
  const bool opaque = colour[0].a == 255 && colour[1].a == 255 && colour[2].a == 255;
  const std::uint8_t flat[4] = {colour[0].r, colour[0].g, colour[0].b, colour[0].a};
  std::uint32_t flatPixel = 0;
  std::memcpy(&flatPixel, flat, 4);
  // A channel's weighted sum at pixel (x, y) is rowSum + step * x, rowSum growing by rowStep.
  long long channelStep[4] = {};
  long long rowSum[4] = {};
  long long rowStep[4] = {};
  Stepper pixelStep[4];
  if (!uniform) {
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < 3; ++i) {
        channelStep[k] += edges[i].step * Channel(colour[i], k);
        rowSum[k] += edges[i].RowStart(y0) * Channel(colour[i], k);
        rowStep[k] += 2 * edges[i].dx * Channel(colour[i], k);
      }
      pixelStep[k].Start(0, channelStep[k], area);
    }
  }
  // Equal corner alphas interpolate to that alpha at every pixel: its sum is alpha * area.
  const bool oneAlpha = colour[0].a == colour[1].a && colour[0].a == colour[2].a;
  if (oneAlpha && colour[0].a == 0) return;
  const int channelCount = oneAlpha ? 3 : 4;
  for (long long y = y0; y <= y1; ++y) {
    long long lo = x0;
    long long hi = x1;
    bool empty = false;
    for (int i = 0; i < flatCount; ++i) empty = empty || flatStart[i] < 0;
    for (int i = 0; i < boundCount; ++i) {
      const long long bound = bounds[i].Value();
      if (bounds[i].lower) {
        lo = std::max(lo, bound);
      } else {
        hi = std::min(hi, bound);
      }
    }
    const bool paint = !empty && lo <= hi;
    std::uint8_t* row = target.pixels + y * target.pitch;
    if (paint && uniform) {
      if (flat[3] == 255) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(row);
        std::fill(pixels + lo, pixels + hi + 1, flatPixel);
      } else if (flat[3] != 0) {
        BlendRow(reinterpret_cast<std::uint32_t*>(row) + lo, hi - lo + 1, flat);
      }
    } else if (paint) {
      // Each channel's exact floor as quotient and remainder, stepped along the row.
      long long q[4];
      long long r[4];
      for (int k = 0; k < channelCount; ++k) {
        const long long n = rowSum[k] + channelStep[k] * lo;
        q[k] = FloorDiv(n, area);
        r[k] = n - q[k] * area;
      }
      auto next = [&](int k) {
        q[k] += pixelStep[k].stepQ;
        r[k] += pixelStep[k].stepR;
        if (r[k] >= area) {
          r[k] -= area;
          ++q[k];
        }
      };
      if (opaque) {
        for (long long x = lo; x <= hi; ++x) {
          std::uint8_t* d = row + 4 * x;
          d[0] = static_cast<std::uint8_t>(q[0]);
          d[1] = static_cast<std::uint8_t>(q[1]);
          d[2] = static_cast<std::uint8_t>(q[2]);
          d[3] = 255;
          next(0);
          next(1);
          next(2);
        }
      } else if (oneAlpha) {
        const int alpha = colour[0].a;
        for (long long x = lo; x <= hi; ++x) {
          const std::uint8_t px[4] = {static_cast<std::uint8_t>(q[0]),
                                      static_cast<std::uint8_t>(q[1]),
                                      static_cast<std::uint8_t>(q[2]), 0};
          BlendPart(row + 4 * x, px, alpha);
          next(0);
          next(1);
          next(2);
        }
      } else {
        for (long long x = lo; x <= hi; ++x) {
          const std::uint8_t px[4] = {
              static_cast<std::uint8_t>(q[0]), static_cast<std::uint8_t>(q[1]),
              static_cast<std::uint8_t>(q[2]), static_cast<std::uint8_t>(q[3])};
          Blend(row + 4 * x, px);
          for (int k = 0; k < 4; ++k) next(k);
        }
      }
    }
    for (int i = 0; i < flatCount; ++i) flatStart[i] += flatRow[i];
    for (int i = 0; i < boundCount; ++i) bounds[i].at.Next();
    if (!uniform) {
      for (int k = 0; k < channelCount; ++k) rowSum[k] += rowStep[k];
    }
  }
}

}  // namespace app
