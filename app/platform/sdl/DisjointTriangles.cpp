#include "app/platform/sdl/DisjointTriangles.h"

#include <algorithm>
#include <utility>

namespace app {
namespace {

// The run's box may hold this much more than its triangles' boxes (blending empty layer
// pixels costs time, though it changes nothing).
constexpr long long kSpareArea = 64 * 64;
constexpr long long kSpareFactor = 4;

long long Cross(long long ax, long long ay, long long bx, long long by) {
  return ax * by - ay * bx;
}

long long Area(long long x0, long long y0, long long x1, long long y1) {
  return (x1 - x0 + 1) * (y1 - y0 + 1);
}

}  // namespace

bool DisjointTriangles::Separated(const Triangle& a, const Triangle& b) {
  // Pixel centres lie between whole pixels: boxes meeting on a line share none.
  if (a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y) {
    return true;
  }
  // A side of one with the other wholly on its outer side, touching allowed: a centre on
  // that line lies on an edge of both, run opposite ways, which fills it only once.
  auto outside = [](const Triangle& t, const Triangle& other) {
    for (int i = 0; i < 3; ++i) {
      const Point& from = t.p[i];
      const Point& to = t.p[(i + 1) % 3];
      const bool all = std::all_of(std::begin(other.p), std::end(other.p), [&](const Point& q) {
        return Cross(to.x - from.x, to.y - from.y, q.x - from.x, q.y - from.y) <= 0;
      });
      if (all) return true;
    }
    return false;
  };
  return outside(a, b) || outside(b, a);
}

bool DisjointTriangles::TryAdd(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c) {
  // Snapped as the rasteriser snaps: towards zero to whole pixels.
  auto snap = [](SDL_FPoint f) {
    return Point{static_cast<long long>(static_cast<int>(f.x)),
                 static_cast<long long>(static_cast<int>(f.y))};
  };
  Triangle t{{snap(a), snap(b), snap(c)}, {}, {}};
  const long long turn =
      Cross(t.p[1].x - t.p[0].x, t.p[1].y - t.p[0].y, t.p[2].x - t.p[0].x, t.p[2].y - t.p[0].y);
  if (turn == 0) return false;
  if (turn < 0) std::swap(t.p[1], t.p[2]);
  t.min = {std::min({t.p[0].x, t.p[1].x, t.p[2].x}), std::min({t.p[0].y, t.p[1].y, t.p[2].y})};
  t.max = {std::max({t.p[0].x, t.p[1].x, t.p[2].x}), std::max({t.p[0].y, t.p[1].y, t.p[2].y})};
  const long long area = Area(t.min.x, t.min.y, t.max.x, t.max.y);
  if (!triangles_.empty()) {
    const Point lo{std::min(min_.x, t.min.x), std::min(min_.y, t.min.y)};
    const Point hi{std::max(max_.x, t.max.x), std::max(max_.y, t.max.y)};
    if (Area(lo.x, lo.y, hi.x, hi.y) > kSpareFactor * (area_ + area) + kSpareArea) return false;
    for (const Triangle& other : triangles_) {
      if (!Separated(other, t)) return false;
    }
    min_ = lo;
    max_ = hi;
  } else {
    min_ = t.min;
    max_ = t.max;
  }
  area_ += area;
  triangles_.push_back(t);
  return true;
}

void DisjointTriangles::Clear() {
  triangles_.clear();
  area_ = 0;
}

SDL_Rect DisjointTriangles::Bounds(int w, int h) const {
  if (triangles_.empty()) return {0, 0, 0, 0};
  const long long x0 = std::clamp(min_.x, 0LL, static_cast<long long>(w));
  const long long y0 = std::clamp(min_.y, 0LL, static_cast<long long>(h));
  const long long x1 = std::clamp(max_.x + 1, 0LL, static_cast<long long>(w));
  const long long y1 = std::clamp(max_.y + 1, 0LL, static_cast<long long>(h));
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
          static_cast<int>(y1 - y0)};
}

}  // namespace app
