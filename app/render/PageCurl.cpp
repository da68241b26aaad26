/*
 * Bends two flat page pictures round a rolling fold and adds them, with a shadow, to one draw
 * list. The constructor fixes the fold's position, lean and radius from the progress; drawing then
 * measures each point's distance from the fold, and Place turns that distance into a position and
 * a shade. Triangles are cut into strips along the fold before they are mapped, while glyphs are
 * kept or dropped whole. The geometry is worked out for a forward turn, and a backward one is
 * mirrored about the spine on the way in and out.
 */
#include "app/render/PageCurl.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathF.h"

namespace app {
namespace {

using engine::Vector2;

constexpr int kBandsPerHalf = 8;       // strips of the bent part, each mapped as if straight
constexpr float kLean = 0.12f;         // radians the fold leans at half way
constexpr float kRadius = 0.1f;        // the cylinder's radius at half way, in page widths
constexpr float kShadowWidth = 0.12f;  // page widths
constexpr float kShadowAlpha = 0.3f;

DrawVertex Lerp(const DrawVertex& a, const DrawVertex& b, float t) {
  auto mix = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t));
  };
  return DrawVertex{a.position + (b.position - a.position) * t,
                    {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g),
                     mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)},
                    a.uv + (b.uv - a.uv) * t};
}

// The part of a convex polygon where value(p) <= limit (keepBelow) or >= limit.
template <class Value>
std::vector<DrawVertex> ClipSide(const std::vector<DrawVertex>& polygon, Value value, float limit,
                                 bool keepBelow) {
  std::vector<DrawVertex> out;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const DrawVertex& a = polygon[i];
    const DrawVertex& b = polygon[(i + 1) % n];
    const float da = keepBelow ? limit - value(a.position) : value(a.position) - limit;
    const float db = keepBelow ? limit - value(b.position) : value(b.position) - limit;
    if (da >= 0.0f) out.push_back(a);
    // The edge crosses the limit, so da and db lie on different sides and their difference is not
    // zero. With da = 3 and db = -1 the new corner sits at 0.75 of the way from a to b, colour and
    // uv included.
    if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(Lerp(a, b, da / (da - db)));
  }
  return out;
}

// Darkens the colour and leaves alpha alone, so a shaded part does not turn see-through.
engine::Color32 Shaded(engine::Color32 c, float shade) {
  auto k = [shade](std::uint8_t v) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(v) * shade));
  };
  return {k(c.r), k(c.g), k(c.b), c.a};
}

}  // namespace

PageCurl::PageCurl(const BookFrame& frame, float progress, bool forward)
    : frame_(frame), progress_(engine::MathF::Clamp01(progress)), forward_(forward) {
  // Rises from 0 to 1 at half way and falls back, and both lean and radius follow it. For a page
  // 400 wide at progress 0.25 the fold stands 300 from the spine with a radius of about 28.
  const float bend = std::sin(engine::MathF::Pi * progress_);
  const float lean = kLean * bend;
  foldPoint_ = {frame_.spine + frame_.pageWidth * (1.0f - progress_),
                (frame_.bottom + frame_.top) * 0.5f};
  // Tilted slightly downwards, which gives the lower outer corner the larger distance from the
  // fold and lets it lead.
  normal_ = {std::cos(lean), -std::sin(lean)};
  radius_ = kRadius * frame_.pageWidth * bend;
}

Vector2 PageCurl::Mirror(Vector2 p) const { return {2.0f * frame_.spine - p.x, p.y}; }

float PageCurl::Distance(Vector2 paper) const { return Vector2::Dot(paper - foldPoint_, normal_); }

PageCurl::Placed PageCurl::Place(Vector2 paper) const {
  const float u = Distance(paper);
  if (u <= 0.0f) return {paper, 1.0f};
  const float arc = engine::MathF::Pi * radius_;
  const Vector2 onFold = paper - normal_ * u;
  // Past half the circumference the paper lies flat again, heading back over the page: with radius
  // 40 the arc is about 125.7, so a point at distance 165.7 lands 40 behind the fold. This test
  // also catches a radius of 0 before the division below.
  if (u >= arc) return {onFold - normal_ * (u - arc), 1.0f};
  // Round the cylinder: seen from above, it rises to the radius and comes back.
  const float angle = u / radius_;
  // The shade is 1 where the paper is level, at angles 0 and pi, so the bend joins both flat parts
  // without a step; it drops to 0.62 where the paper stands upright.
  return {onFold + normal_ * (radius_ * std::sin(angle)),
          0.62f + 0.38f * std::fabs(std::cos(angle))};
}

Vector2 PageCurl::StartSidePoint(Vector2 flat) const {
  const Vector2 paper = forward_ ? flat : Mirror(flat);
  const Vector2 shown = Place(paper).position;
  return forward_ ? shown : Mirror(shown);
}

bool PageCurl::EndSidePoint(Vector2 flat, Vector2& shown) const {
  // The end side is laid out on the page opposite the start, so it is mirrored onto the paper in a
  // forward turn. In a backward turn that mirroring and the one into the forward frame cancel out.
  const Vector2 paper = forward_ ? Mirror(flat) : flat;
  // A quarter turn round the cylinder is its top; before it the paper still shows its start side.
  if (Distance(paper) < engine::MathF::Pi * radius_ * 0.5f) return false;
  const Vector2 p = Place(paper).position;
  shown = forward_ ? p : Mirror(p);
  return true;
}

void PageCurl::EmitBand(std::span<const DrawVertex> triangle, float from, float to,
                        TextureId texture, DrawList& out, int layer) const {
  std::vector<DrawVertex> polygon(triangle.begin(), triangle.end());
  auto distance = [this](Vector2 p) { return Distance(p); };
  // The corners must still be paper positions here, because the cuts are measured in distance from
  // the fold. Place runs only after both cuts.
  polygon = ClipSide(polygon, distance, from, false);
  if (polygon.size() < 3) return;
  polygon = ClipSide(polygon, distance, to, true);
  if (polygon.size() < 3) return;
  std::vector<DrawVertex> fan;
  fan.reserve((polygon.size() - 2) * 3);
  for (DrawVertex& v : polygon) {
    const Placed placed = Place(v.position);
    v.position = forward_ ? placed.position : Mirror(placed.position);
    v.color = Shaded(v.color, placed.shade);
  }
  // Cutting a triangle by two parallel lines leaves a convex polygon, so a fan from its first
  // corner fills it: five corners give three triangles.
  for (size_t i = 1; i + 1 < polygon.size(); ++i) {
    fan.push_back(polygon[0]);
    fan.push_back(polygon[i]);
    fan.push_back(polygon[i + 1]);
  }
  out.AddTriangles(fan, texture, layer, 0.0f);
}

void PageCurl::DrawSide(const DrawList& side, bool startSide, DrawList& out, int layer) const {
  const float arc = engine::MathF::Pi * radius_;
  const float half = arc * 0.5f;
  // Cuts along the fold: flat part, the bent strips, flat part turned over.
  std::vector<float> cuts;
  const float huge = 1e9f;
  if (startSide) {
    cuts.push_back(-huge);
    cuts.push_back(0.0f);
    // Below a quarter pixel the bend is left out and the two sides meet at distance 0. Otherwise
    // the start side ends at the top of the roll, where the end side begins; with radius 40 each
    // strip is about 7.9 wide.
    if (radius_ > 0.25f) {
      for (int k = 1; k <= kBandsPerHalf; ++k) cuts.push_back(half * k / kBandsPerHalf);
    }
  } else if (radius_ > 0.25f) {
    for (int k = 0; k <= kBandsPerHalf; ++k) cuts.push_back(half + half * k / kBandsPerHalf);
    cuts.push_back(huge);
  } else {
    cuts = {0.0f, huge};
  }
  const float visibleFrom = cuts.front();
  const float visibleTo = cuts.back();
  // Same mapping as in StartSidePoint and EndSidePoint, chosen by which side is drawn.
  auto toPaper = [&](Vector2 flat) {
    const bool mirrored = startSide ? !forward_ : forward_;
    return mirrored ? Mirror(flat) : flat;
  };
  for (const DrawItem& item : side.Items()) {
    if (item.kind == DrawItemKind::Triangles) {
      std::vector<DrawVertex> vertices(side.Vertices(item).begin(), side.Vertices(item).end());
      for (DrawVertex& v : vertices) v.position = toPaper(v.position);
      for (size_t t = 0; t + 2 < vertices.size(); t += 3) {
        const std::span<const DrawVertex> triangle(vertices.data() + t, 3);
        for (size_t c = 0; c + 1 < cuts.size(); ++c) {
          EmitBand(triangle, cuts[c], cuts[c + 1], item.texture, out, layer);
        }
      }
      continue;
    }
    std::vector<GlyphQuad> glyphs;
    for (const GlyphQuad& glyph : side.Glyphs(item)) {
      // A glyph cannot be cut, so its centre decides whether it shows.
      const float u = Distance(toPaper(glyph.Centre()));
      if (u < visibleFrom || u > visibleTo) continue;
      const auto corners = glyph.Corners();
      auto shown = [&](Vector2 flat) {
        const Vector2 p = Place(toPaper(flat)).position;
        return forward_ ? p : Mirror(p);
      };
      // Three mapped corners give the bent glyph its origin, width and height directions. On a
      // forward turn's end side toPaper mirrors the glyph and the roll turns it back, so the text
      // reads the right way round.
      const Vector2 bottomLeft = shown(corners[0]);
      const Vector2 across = shown(corners[1]) - bottomLeft;
      const Vector2 rise = shown(corners[3]) - bottomLeft;
      // A glyph seen edge-on has almost no width or height; skipping it also avoids dividing by
      // zero below.
      if (across.Magnitude() < 1e-3f || rise.Magnitude() < 1e-3f) continue;
      GlyphQuad bent = glyph;
      bent.screen = {bottomLeft.x, bottomLeft.y, across.Magnitude(), rise.Magnitude()};
      bent.right = across / across.Magnitude();
      bent.up = rise / rise.Magnitude();
      bent.color = Shaded(glyph.color, Place(toPaper(glyph.Centre())).shade);
      glyphs.push_back(bent);
    }
    if (!glyphs.empty()) out.AddGlyphs(glyphs, item.texture, layer, 0.0f);
  }
}

void PageCurl::DrawShadow(DrawList& out, int layer) const {
  const float bend = std::sin(engine::MathF::Pi * progress_);
  const float width = kShadowWidth * frame_.pageWidth * bend;
  if (width < 0.5f) return;
  // A band along the fold just beyond the roll, clipped to the uncovered page.
  const Vector2 along{-normal_.y, normal_.x};
  // Longer than the page in both directions, so the leaning band still spans it before the
  // clipping.
  const float reach = (frame_.top - frame_.bottom) * 2.0f + frame_.pageWidth * 2.0f;
  // One radius past the fold is the furthest the roll reaches, so the shadow starts at its rim.
  const Vector2 inner = foldPoint_ + normal_ * radius_;
  const Vector2 outer = inner + normal_ * width;
  // At half way this is 77 of 255, fading to clear at the outer edge.
  const engine::Color32 dark{0, 0, 0,
                             static_cast<std::uint8_t>(std::lround(255.0f * kShadowAlpha * bend))};
  const engine::Color32 clear{0, 0, 0, 0};
  std::vector<DrawVertex> band{{inner - along * reach, dark, {}},
                               {outer - along * reach, clear, {}},
                               {outer + along * reach, clear, {}},
                               {inner + along * reach, dark, {}}};
  // The clips use the right-hand page of the forward frame, so mirroring has to wait until they
  // are done. New corners get blended colours, which keeps the fade even.
  band = ClipSide(
      band, [](Vector2 p) { return p.x; }, frame_.spine, false);
  band = ClipSide(
      band, [](Vector2 p) { return p.x; }, frame_.spine + frame_.pageWidth, true);
  band = ClipSide(
      band, [](Vector2 p) { return p.y; }, frame_.bottom, false);
  band = ClipSide(
      band, [](Vector2 p) { return p.y; }, frame_.top, true);
  if (band.size() < 3) return;
  std::vector<DrawVertex> fan;
  for (DrawVertex& v : band) {
    if (!forward_) v.position = Mirror(v.position);
  }
  for (size_t i = 1; i + 1 < band.size(); ++i) {
    fan.push_back(band[0]);
    fan.push_back(band[i]);
    fan.push_back(band[i + 1]);
  }
  out.AddTriangles(fan, kWhiteTexture, layer, 0.0f);
}

void PageCurl::Draw(const DrawList& startSide, const DrawList& endSide, DrawList& out,
                    int layer) const {
  DrawShadow(out, layer);
  DrawSide(startSide, true, out, layer);
  DrawSide(endSide, false, out, layer);
}

}  // namespace app
