#pragma once

#include <span>
#include <vector>

#include "app/render/CameraView.h"
#include "app/render/DrawList.h"
#include "app/render/PolygonClipper.h"
#include "app/render/Renderer3D.h"
#include "app/render/TextureLibrary.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace app {

// Draws every active sprite renderer with a sprite as a flat quad in its object's x-y
// plane, seen from both sides, through its world transform: the sprite's bounds about its
// pivot, mirrored by the flips, tinted by the colour. A sprite naming a texture shows its
// rectangle of that picture (texture pixels, origin at the picture's bottom left); one
// without, or whose picture cannot be had, is a soft rounded card in its colour. Sprites
// go into the world layer at their depth, but among themselves a higher sorting order is
// always drawn later (on top); equal orders go back to front. Reads the world, never
// changes it.
class SpriteDrawer {
 public:
  // textures may be null: every sprite is then a card.
  void Draw(engine::World& world, const CameraView& view, const Fog& fog, DrawList& list,
            TextureLibrary* textures);

 private:
  // Clips a flat polygon (world points; colours and uvs per corner) and adds its fan.
  void AddPolygon(std::span<const engine::Vector3> points, std::span<const engine::Color> colors,
                  std::span<const engine::Vector2> uvs);

  const CameraView* view_ = nullptr;
  Fog fog_;
  PolygonClipper clipper_;
  std::vector<ClipVertex> polygon_;
  std::vector<DrawVertex> shape_;
};

}  // namespace app
