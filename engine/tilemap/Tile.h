#pragma once

#include <string>
#include <utility>

#include "engine/tilemap/TileBase.h"

namespace engine {

// The plain sprite tile: every cell gets the same sprite, colour, transform, flags and
// collider. By default its colour is locked (a tint belongs to the asset) while its
// placement is free, so a map can turn each cell on its own.
class Tile : public TileBase {
 public:
  using TileBase::TileBase;

  const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  const Matrix4x4& TransformMatrix() const { return transform_; }
  void SetTransformMatrix(const Matrix4x4& transform) { transform_ = transform; }
  TileFlags Flags() const { return flags_; }
  void SetFlags(TileFlags flags) { flags_ = flags; }
  TileColliderType ColliderType() const { return colliderType_; }
  void SetColliderType(TileColliderType type) { colliderType_ = type; }

  void GetTileData(Vector3Int position, const Tilemap& tilemap, TileData& data) const override;

 private:
  std::string sprite_;
  Color color_ = Color::White();
  Matrix4x4 transform_ = Matrix4x4::Identity();
  TileFlags flags_ = TileFlags::LockColor;
  TileColliderType colliderType_ = TileColliderType::Sprite;
};

}  // namespace engine
