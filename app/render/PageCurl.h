#pragma once

#include <span>
#include <vector>

#include "app/render/DrawList.h"
#include "engine/math/Vector2.h"

namespace app {

// Where a book lies on the output, in output pixels (y up): the spine, the width of one
// page, and the pages' bottom and top.
struct BookFrame {
  float spine = 0.0f;
  float pageWidth = 0.0f;
  float bottom = 0.0f;
  float top = 0.0f;
};

// The picture of one turning paper. The paper rolls over a cylinder whose axis (the
// fold) sweeps from the page's outer edge to the spine as the turn goes from 0 to 1,
// leaning a little so the lower corner leads; the cylinder is widest half way and flat
// at both ends, so a turn starts and ends exactly on the flat pages. What lies before
// the fold shows the side the paper started on; what has rolled past the top of the
// cylinder shows its other side, turned over. The rolled part is shaded by how it faces
// the light, and the page it uncovers gets a soft shadow along the fold.
class PageCurl {
 public:
  // forward: the paper turns from the right page to the left one.
  PageCurl(const BookFrame& frame, float progress, bool forward);

  // `startSide` holds what the paper shows where it starts (laid out flat there),
  // `endSide` what it shows once turned (laid out flat on the other page). Both are drawn
  // bent into `out` on `layer`, the shadow first.
  void Draw(const DrawList& startSide, const DrawList& endSide, DrawList& out, int layer) const;

  // Where a point of the start side's flat layout shows now (for tests and hit checks).
  engine::Vector2 StartSidePoint(engine::Vector2 flat) const;
  // The same for a point of the end side's flat layout; false while it is not in view.
  bool EndSidePoint(engine::Vector2 flat, engine::Vector2& shown) const;

 private:
  struct Placed {
    engine::Vector2 position;
    float shade = 1.0f;
  };
  // Works in the frame of a forward turn; a backward turn is mirrored about the spine.
  engine::Vector2 Mirror(engine::Vector2 p) const;
  float Distance(engine::Vector2 paper) const;  // from the fold, towards the free edge
  Placed Place(engine::Vector2 paper) const;    // a paper point (forward frame) on screen
  void DrawSide(const DrawList& side, bool startSide, DrawList& out, int layer) const;
  void DrawShadow(DrawList& out, int layer) const;
  // Paper polygon pieces between two fold distances, mapped and shaded.
  void EmitBand(std::span<const DrawVertex> triangle, float from, float to, TextureId texture,
                DrawList& out, int layer) const;

  BookFrame frame_;
  float progress_;
  bool forward_;
  engine::Vector2 foldPoint_;
  engine::Vector2 normal_;  // unit, across the fold towards the paper's free edge
  float radius_;
};

}  // namespace app
