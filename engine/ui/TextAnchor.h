#pragma once

namespace engine {

// Where a text's lines sit in its rectangle: vertically (upper, middle, lower) and each
// line horizontally (left, centre, right).
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// Lines longer than the rectangle's width wrap, or run on past it.
enum class HorizontalWrapMode { Wrap, Overflow };
// Lines below the rectangle's bottom are cut off, or drawn past it.
enum class VerticalWrapMode { Truncate, Overflow };

}  // namespace engine
