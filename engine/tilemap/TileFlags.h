#pragma once

#include <cstdint>

namespace engine {

// What a tile map may change in a cell on its own. A lock makes the map's per-cell setter
// for that value do nothing, so the value stays what the tile asked for when it was placed.
enum class TileFlags : std::uint32_t {
  None = 0,
  LockColor = 1,
  LockTransform = 2,
  InstantiateGameObjectRuntimeOnly = 4,
  LockAll = LockColor | LockTransform,
};

constexpr TileFlags operator|(TileFlags a, TileFlags b) {
  return static_cast<TileFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr TileFlags operator&(TileFlags a, TileFlags b) {
  return static_cast<TileFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr TileFlags operator~(TileFlags a) {
  return static_cast<TileFlags>(~static_cast<std::uint32_t>(a));
}
constexpr TileFlags& operator|=(TileFlags& a, TileFlags b) { return a = a | b; }
constexpr TileFlags& operator&=(TileFlags& a, TileFlags b) { return a = a & b; }

// True when every flag of `wanted` is set in `flags`.
constexpr bool HasFlags(TileFlags flags, TileFlags wanted) { return (flags & wanted) == wanted; }

}  // namespace engine
