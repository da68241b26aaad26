#pragma once

#include <vector>

#include "app/render/DrawList.h"
#include "app/render/FontAtlas.h"
#include "app/render/UiProjection.h"
#include "engine/math/Rect.h"
#include "engine/ui/Dropdown.h"

namespace app {

// What a drop-down adds to its control's card: an arrow at its right end, and, while it is
// open, the list of its options hanging below it (each row one control high, the chosen
// one marked), drawn after every canvas so it lies over them all.
class DropdownDrawer {
 public:
  explicit DropdownDrawer(float pixelScale) : scale_(pixelScale) {}

  void DrawArrow(engine::Rect control, const UiProjection& projection, float alpha,
                 std::vector<DrawVertex>& out) const;
  // font may be null (rows without text).
  void DrawOpenList(const engine::Dropdown& dropdown, const UiProjection& projection,
                    FontAtlas* font, DrawList& list, int layer) const;

 private:
  float scale_;
};

}  // namespace app
