/*
 * Turns the world's sprites into screen triangles for the draw list. Draw collects the visible
 * sprites, sorts them by sorting order and then depth, and gives each a smaller key than the one
 * before. A sprite's polygons, one textured quad or a card with its rim, go through AddPolygon,
 * which projects, fogs, clips and fans them into shape_; that buffer is emptied for each sprite
 * and handed to the list in one call. AddPolygon reads the view and fog that Draw stores in
 * members, so it works only while Draw is running.
 */
#include "app/render/SpriteDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/render/SoftShapes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathF.h"
#include "engine/math/Matrix4x4.h"
#include "engine/sprite/SpriteRenderer.h"

namespace app {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Keeps a higher sorting order in front of a lower one that stands nearer.
constexpr float kOrderGap = 1e-3f;
// The fading rim of a card, in output pixels.
constexpr float kFeatherPixels = 1.5f;
constexpr float kCornerShare = 0.18f;  // corner radius, of the card's smaller side

// Sorting record for one Draw call; depth is taken at the centre of the sprite's bounds, and the
// renderer is not owned.
struct Placed {
  const engine::SpriteRenderer* renderer;
  float depth;
};

// Keeps the colour's own alpha, so a card's rim still fades out in fog. With start 10 and end 30,
// depth 15 mixes in a quarter of the fog colour. An end not beyond the start means no fog, which
// also avoids a division by zero.
Color Fogged(const Fog& fog, Color color, float depth) {
  if (!fog.enabled || fog.end <= fog.start) return color;
  const float t = engine::MathF::Clamp01((depth - fog.start) / (fog.end - fog.start));
  const Color mixed = Color::LerpUnclamped(color, fog.color, t);
  return {mixed.r, mixed.g, mixed.b, color.a};
}

// Output pixels one local unit spans along the sprite's smaller screen axis.
float PixelsPerUnit(const CameraView& view, const engine::Matrix4x4& toWorld, Vector3 center) {
  const engine::Vector4 c = view.ToClip(toWorld.MultiplyPoint3x4(center));
  const engine::Vector4 x = view.ToClip(toWorld.MultiplyPoint3x4(center + Vector3::Right()));
  const engine::Vector4 y = view.ToClip(toWorld.MultiplyPoint3x4(center + Vector3::Up()));
  // A point level with the camera or behind it has no usable screen position; the zero makes Draw
  // leave out the rim.
  if (c.w <= 1e-6f || x.w <= 1e-6f || y.w <= 1e-6f) return 0.0f;
  const Vector2 s = view.ClipToScreen(c);
  return std::min(Vector2::Distance(view.ClipToScreen(x), s),
                  Vector2::Distance(view.ClipToScreen(y), s));
}

}  // namespace

// Appends to shape_ without clearing it, so several polygons can build one sprite. A short span
// repeats its last entry, which lets one colour serve the whole polygon; colors needs at least one
// entry, while empty uvs mean zero coordinates. The points must go round a convex polygon in
// order, because the result is fanned from its first vertex.
void SpriteDrawer::AddPolygon(std::span<const Vector3> points, std::span<const Color> colors,
                              std::span<const Vector2> uvs) {
  polygon_.clear();
  for (std::size_t i = 0; i < points.size(); ++i) {
    ClipVertex v;
    v.clip = view_->ToClip(points[i]);
    v.viewDepth = view_->Depth(points[i]);
    v.color = Fogged(fog_, colors[std::min(i, colors.size() - 1)], v.viewDepth);
    v.uv = uvs.empty() ? Vector2{} : uvs[std::min(i, uvs.size() - 1)];
    polygon_.push_back(v);
  }
  // The clipper may return more or fewer corners than it was given, so the fan follows its count:
  // five corners make three triangles, nine vertices.
  const std::vector<ClipVertex>& clipped = clipper_.Clip(polygon_);
  if (clipped.size() < 3) return;
  auto toVertex = [this](const ClipVertex& v) {
    return DrawVertex{view_->ClipToScreen(v.clip), v.color.ToRgba8(), v.uv};
  };
  for (std::size_t i = 2; i < clipped.size(); ++i) {
    shape_.push_back(toVertex(clipped[0]));
    shape_.push_back(toVertex(clipped[i - 1]));
    shape_.push_back(toVertex(clipped[i]));
  }
}

void SpriteDrawer::Draw(engine::World& world, const CameraView& view, const Fog& fog,
                        DrawList& list, TextureLibrary* textures) {
  view_ = &view;
  fog_ = fog;
  std::vector<Placed> sprites;
  for (const engine::SpriteRenderer* r : world.FindObjectsOfType<engine::SpriteRenderer>()) {
    if (!r->HasSprite() || r->color.a <= 0.0f) continue;
    const engine::Bounds local = r->LocalBounds();
    if (local.extents.x <= 0.0f || local.extents.y <= 0.0f) continue;
    const Vector3 center = r->GetTransform().TransformPoint(local.center);
    sprites.push_back({r, view.Depth(center)});
  }
  // Sprites equal in both order and depth stay in the order the world returned them, so the sort
  // itself does not make them swap.
  std::stable_sort(sprites.begin(), sprites.end(), [](const Placed& a, const Placed& b) {
    if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
      return a.renderer->sortingOrder < b.renderer->sortingOrder;
    }
    return a.depth > b.depth;
  });

  float previousKey = 0.0f;
  for (std::size_t n = 0; n < sprites.size(); ++n) {
    const engine::SpriteRenderer& r = *sprites[n].renderer;
    // Keys strictly fall along the sorted sequence, whatever the real depths. A sprite of order 0
    // at depth 5 followed by one of order 1 at depth 8 gets keys 5 and 4.999, so the second counts
    // as nearer.
    const float key =
        n == 0 ? sprites[n].depth : std::min(sprites[n].depth, previousKey - kOrderGap);
    previousKey = key;

    const engine::Sprite& sprite = *r.sprite;
    const engine::Bounds local = r.LocalBounds();
    const Vector3 lo = local.Min();
    const Vector3 hi = local.Max();
    const engine::Matrix4x4 toWorld = r.GetTransform().LocalToWorldMatrix();
    auto world3 = [&](Vector2 p) { return toWorld.MultiplyPoint3x4({p.x, p.y, 0.0f}); };
    shape_.clear();

    // Without a library, a texture name or a found entry the sprite becomes a card. So does one
    // whose picture has a zero size, since the size is a divisor below.
    const TextureLibrary::Entry* picture =
        textures && !sprite.texture.empty() ? textures->Find(world, sprite.texture) : nullptr;
    if (picture && picture->width > 0 && picture->height > 0) {
      const float w = static_cast<float>(picture->width);
      const float h = static_cast<float>(picture->height);
      // Texture rows run top down; the sprite's rectangle counts from the bottom.
      float u0 = sprite.rect.xMin() / w, u1 = sprite.rect.xMax() / w;
      // In a picture 64 high, a rectangle from y 0 to 16 gets vBottom 1 and vTop 0.75.
      float vBottom = 1.0f - sprite.rect.yMin() / h, vTop = 1.0f - sprite.rect.yMax() / h;
      if (r.flipX) std::swap(u0, u1);
      if (r.flipY) std::swap(vBottom, vTop);
      // Corners and uvs both run from the lower left through the lower right; AddPolygon matches
      // them by index, so the two orders must change together.
      const std::array<Vector3, 4> corners{world3({lo.x, lo.y}), world3({hi.x, lo.y}),
                                           world3({hi.x, hi.y}), world3({lo.x, hi.y})};
      const std::array<Vector2, 4> uvs{Vector2{u0, vBottom}, Vector2{u1, vBottom},
                                       Vector2{u1, vTop}, Vector2{u0, vTop}};
      const std::array<Color, 1> colors{r.color};
      AddPolygon(corners, colors, uvs);
      list.AddTriangles(shape_, picture->id, DrawLayer::World, key);
      continue;
    }

    // A card: rounded corners and a rim that fades out over a pixel or two.
    const engine::Rect rect = engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    const float side = std::min(rect.width, rect.height);
    const float radius = side * kCornerShare;
    const float pixels = PixelsPerUnit(view, toWorld, local.center);
    // Converts the rim from pixels to local units: at 50 pixels per unit it is 0.03. The cap of a
    // quarter of the smaller side keeps the rim of a tiny or distant card from outgrowing the
    // card.
    const float feather = pixels > 0.0f ? std::min(kFeatherPixels / pixels, side * 0.25f) : 0.0f;
    const std::vector<Vector2> inner = soft_shapes::RoundedRect(rect, radius);
    std::vector<Vector3> fill;
    fill.reserve(inner.size());
    for (Vector2 p : inner) fill.push_back(world3(p));
    const std::array<Color, 1> solid{r.color};
    AddPolygon(fill, solid, {});
    if (feather > 0.0f) {
      // Growing the rectangle and the radius by the same feather leaves the corner centres where
      // they were, so points of equal index share an angle and lie one feather apart.
      const engine::Rect grown{rect.x - feather, rect.y - feather, rect.width + 2.0f * feather,
                               rect.height + 2.0f * feather};
      const std::vector<Vector2> outer = soft_shapes::RoundedRect(grown, radius + feather);
      const Color clear{r.color.r, r.color.g, r.color.b, 0.0f};
      // Matches the corner order of each band: inner, outer, outer, inner.
      const std::array<Color, 4> fade{r.color, clear, clear, r.color};
      for (std::size_t i = 0; i < inner.size() && i < outer.size(); ++i) {
        const std::size_t j = (i + 1) % inner.size();
        const std::array<Vector3, 4> band{world3(inner[i]), world3(outer[i]), world3(outer[j]),
                                          world3(inner[j])};
        AddPolygon(band, fade, {});
      }
    }
    // Fill and rim go in under one key, so no other sprite can be sorted between them.
    list.AddTriangles(shape_, kWhiteTexture, DrawLayer::World, key);
  }
  // The view is borrowed from the caller for this call only, so no pointer to it is kept.
  view_ = nullptr;
}

}  // namespace app
