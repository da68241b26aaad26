#pragma once

#include <vector>

#include "app/render/DrawList.h"
#include "app/render/UiProjection.h"
#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"

namespace app {

// The parts of a speech balloon an image does not draw: the tail from the balloon's
// card toward its speaker (a SpeechBalloon's speaker, else a BalloonTail's tip), in the
// card's colour, under the card; and the tap-on arrow (BalloonArrow), a soft triangle
// pointing down. Both in the object's own rectangle space through its projection.
class BalloonDrawer {
 public:
  explicit BalloonDrawer(float pixelScale) : scale_(pixelScale) {}

  // Adds the tail of `object`'s balloon, if it is one; r is its rectangle.
  void DrawTail(const engine::GameObject& object, engine::Rect r, const UiProjection& p,
                std::vector<DrawVertex>& out) const;
  // Adds the arrow, if `object` is one.
  void DrawArrow(const engine::GameObject& object, engine::Rect r, const UiProjection& p,
                 std::vector<DrawVertex>& out) const;

 private:
  float scale_;
};

}  // namespace app
