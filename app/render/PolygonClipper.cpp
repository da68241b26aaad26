#include "app/render/PolygonClipper.h"

#include <algorithm>
#include <array>

namespace app {
namespace {

// Signed distance of a clip point to one plane; inside where it is >= 0.
using PlaneDistance = float (*)(const engine::Vector4&, float band);

constexpr std::array<PlaneDistance, 6> kPlanes = {
    [](const engine::Vector4& p, float) { return p.z + p.w; },  // near
    [](const engine::Vector4& p, float) { return p.w - p.z; },  // far
    [](const engine::Vector4& p, float band) { return band * p.w + p.x; },
    [](const engine::Vector4& p, float band) { return band * p.w - p.x; },
    [](const engine::Vector4& p, float band) { return band * p.w + p.y; },
    [](const engine::Vector4& p, float band) { return band * p.w - p.y; },
};

ClipVertex Mix(const ClipVertex& a, const ClipVertex& b, float t) {
  ClipVertex v;
  v.clip = {a.clip.x + (b.clip.x - a.clip.x) * t, a.clip.y + (b.clip.y - a.clip.y) * t,
            a.clip.z + (b.clip.z - a.clip.z) * t, a.clip.w + (b.clip.w - a.clip.w) * t};
  v.color = engine::Color::LerpUnclamped(a.color, b.color, t);
  v.uv = {a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t};
  v.viewDepth = a.viewDepth + (b.viewDepth - a.viewDepth) * t;
  return v;
}

}  // namespace

const std::vector<ClipVertex>& PolygonClipper::Clip(std::span<const ClipVertex> polygon) {
  a_.assign(polygon.begin(), polygon.end());
  for (PlaneDistance distance : kPlanes) {
    if (a_.size() < 3) break;
    // Wholly inside (the usual case): the pass would copy every corner unchanged.
    if (std::all_of(a_.begin(), a_.end(),
                    [&](const ClipVertex& v) { return distance(v.clip, guardBand_) >= 0.0f; })) {
      continue;
    }
    b_.clear();
    for (std::size_t i = 0; i < a_.size(); ++i) {
      const ClipVertex& current = a_[i];
      const ClipVertex& next = a_[(i + 1) % a_.size()];
      const float dc = distance(current.clip, guardBand_);
      const float dn = distance(next.clip, guardBand_);
      if (dc >= 0.0f) b_.push_back(current);
      // The edge crosses the plane strictly; a corner on the plane is kept as it is.
      if ((dc > 0.0f && dn < 0.0f) || (dc < 0.0f && dn > 0.0f)) {
        b_.push_back(Mix(current, next, dc / (dc - dn)));
      }
    }
    a_.swap(b_);
  }
  if (a_.size() < 3) a_.clear();
  return a_;
}

}  // namespace app
