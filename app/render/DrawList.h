#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace app {

// 0 draws untextured; other ids name an atlas the backend was given (TextureImage).
using TextureId = std::uint32_t;
inline constexpr TextureId kWhiteTexture = 0;

// Coarse drawing order: lower layers are drawn first, whatever their depth. The gaps
// leave room for later drawers.
enum class DrawLayer : int {
  Background = 0,    // sky
  Ground = 10,       // the ground plane
  TrackBed = 12,     // the soft bed under a track
  GroundDecal = 20,  // sleepers and flat markings: on the ground, over it
  Rails = 21,        // the steel over the sleepers
  RailShine = 22,    // the bright top of the steel
  GroundMark = 23,   // junction arrows: over the rails, under everything standing
  Shadow = 25,       // soft shadows, over the rails
  GroundGlow = 27,   // lit cells under the trains: over track and shadows, under the cars
  World = 30,        // cars, scenery, effects (sorted by depth)
  Overlay = 40,      // world-space markers that must stay on top
  Ui = 50,           // canvases, in the order they are added
  UiEffect = 55,     // hearts on canvases, tap ripples, replayed fingers: over the windows
  Fade = 60,         // the full-screen fade
  Gui = 70,          // immediate-mode labels for developers, over everything
};

// A vertex in output pixels, origin bottom left (y up), as the camera gives them. uv is
// normalised for triangles.
struct DrawVertex {
  engine::Vector2 position;
  engine::Color32 color;
  engine::Vector2 uv;
};

// A glyph from a font atlas: the screen rectangle (output pixels, y up) and the atlas
// rectangle in texels (y down, as the bitmap is stored), so a growing atlas does not
// invalidate quads made earlier in the frame. A glyph of a turned or sheared element
// runs along `right` and `up` (unit directions in output pixels) from the rectangle's
// bottom-left corner, by its width and height; an upright one along the axes.
struct GlyphQuad {
  engine::Rect screen;
  engine::Rect texels;
  engine::Color32 color;
  engine::Vector2 right{1.0f, 0.0f};
  engine::Vector2 up{0.0f, 1.0f};

  // Bottom left, bottom right, top right, top left, in output pixels.
  std::array<engine::Vector2, 4> Corners() const {
    const engine::Vector2 bottomLeft{screen.x, screen.y};
    const engine::Vector2 across = right * screen.width;
    const engine::Vector2 rise = up * screen.height;
    return {bottomLeft, bottomLeft + across, bottomLeft + across + rise, bottomLeft + rise};
  }
  // The middle of the drawn quad.
  engine::Vector2 Centre() const {
    return engine::Vector2{screen.x, screen.y} + right * (screen.width * 0.5f) +
           up * (screen.height * 0.5f);
  }
};

enum class DrawItemKind { Triangles, Glyphs };

// One sorted unit: a run of triangles or glyph quads with one texture.
struct DrawItem {
  DrawItemKind kind = DrawItemKind::Triangles;
  TextureId texture = kWhiteTexture;
  int layer = 0;
  float depth = 0.0f;       // distance from the viewer; larger is drawn first within a layer
  std::uint32_t first = 0;  // into vertices (three per triangle) or glyphs
  std::uint32_t count = 0;  // vertices or glyphs
  // Opaque and covering the whole picture: nothing painted before it shows.
  bool coversTarget = false;
};

// A frame's draw list. Drawers append; Sort puts it in painting order (layer ascending,
// then depth descending, then the order of adding), and backends walk Items().
class DrawList {
 public:
  // The output size in pixels; backends flip y with the height.
  void Reset(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Appends whole triangles (three vertices each); a trailing partial triangle is dropped.
  void AddTriangles(std::span<const DrawVertex> vertices, TextureId texture, int layer,
                    float depth);
  void AddTriangles(std::span<const DrawVertex> vertices, TextureId texture, DrawLayer layer,
                    float depth) {
    AddTriangles(vertices, texture, static_cast<int>(layer), depth);
  }
  void AddGlyphs(std::span<const GlyphQuad> glyphs, TextureId atlas, int layer, float depth);
  void AddGlyphs(std::span<const GlyphQuad> glyphs, TextureId atlas, DrawLayer layer, float depth) {
    AddGlyphs(glyphs, atlas, static_cast<int>(layer), depth);
  }

  // Marks the one item added since the list had `firstItem` items as opaque and covering
  // the whole picture (the drawer that made it knows); nothing when it added none or more.
  void MarkCovering(std::size_t firstItem);

  // Stable: items with equal layer and depth keep the order they were added in.
  void Sort();

  const std::vector<DrawItem>& Items() const { return items_; }
  std::span<const DrawVertex> Vertices(const DrawItem& item) const;
  std::span<const GlyphQuad> Glyphs(const DrawItem& item) const;
  std::size_t TriangleCount() const { return vertices_.size() / 3; }
  std::size_t GlyphCount() const { return glyphs_.size(); }
  bool Empty() const { return items_.empty(); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<DrawItem> items_;
  std::vector<DrawVertex> vertices_;
  std::vector<GlyphQuad> glyphs_;
};

}  // namespace app
