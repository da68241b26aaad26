#include "app/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// A NaN key would break the sort's ordering; such an item is drawn as if at the viewer.
float SortableDepth(float depth) { return std::isfinite(depth) ? depth : 0.0f; }

}  // namespace

void DrawList::Reset(int width, int height) {
  width_ = width;
  height_ = height;
  items_.clear();
  vertices_.clear();
  glyphs_.clear();
}

void DrawList::AddTriangles(std::span<const DrawVertex> vertices, TextureId texture, int layer,
                            float depth) {
  const std::size_t whole = vertices.size() - vertices.size() % 3;
  if (whole == 0) return;
  DrawItem item;
  item.kind = DrawItemKind::Triangles;
  item.texture = texture;
  item.layer = layer;
  item.depth = SortableDepth(depth);
  item.first = static_cast<std::uint32_t>(vertices_.size());
  item.count = static_cast<std::uint32_t>(whole);
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.begin() + whole);
  items_.push_back(item);
}

void DrawList::AddGlyphs(std::span<const GlyphQuad> glyphs, TextureId atlas, int layer,
                         float depth) {
  if (glyphs.empty()) return;
  DrawItem item;
  item.kind = DrawItemKind::Glyphs;
  item.texture = atlas;
  item.layer = layer;
  item.depth = SortableDepth(depth);
  item.first = static_cast<std::uint32_t>(glyphs_.size());
  item.count = static_cast<std::uint32_t>(glyphs.size());
  glyphs_.insert(glyphs_.end(), glyphs.begin(), glyphs.end());
  items_.push_back(item);
}

void DrawList::MarkCovering(std::size_t firstItem) {
  // One item carries the mark: the backend starts at the last marked one, and the
  // others of the group are drawn from there on anyway.
  if (firstItem >= items_.size() || items_.size() - firstItem != 1) return;
  items_.back().coversTarget = true;
}

void DrawList::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.depth > b.depth;
  });
}

std::span<const DrawVertex> DrawList::Vertices(const DrawItem& item) const {
  if (item.kind != DrawItemKind::Triangles) return {};
  return std::span<const DrawVertex>(vertices_).subspan(item.first, item.count);
}

std::span<const GlyphQuad> DrawList::Glyphs(const DrawItem& item) const {
  if (item.kind != DrawItemKind::Glyphs) return {};
  return std::span<const GlyphQuad>(glyphs_).subspan(item.first, item.count);
}

}  // namespace app
