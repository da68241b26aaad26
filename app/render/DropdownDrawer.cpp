/*
 * Paints a dropdown's arrow and its open list into triangles, mapping control coordinates to the
 * output through UiProjection. The open list is one triangle item holding a dark frame and the
 * rows over it, followed by the option texts; without a font the rows stay blank.
 */
#include "app/render/DropdownDrawer.h"

#include <algorithm>

#include "app/render/SoftShapes.h"
#include "app/render/TextDrawer.h"

namespace app {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;

const Color kArrow{0.36f, 0.25f, 0.22f, 1.0f};
const Color kFrame{0.36f, 0.25f, 0.22f, 0.9f};
const Color kRow{1.0f, 1.0f, 1.0f, 1.0f};
const Color kChosenRow{1.0f, 0.88f, 0.51f, 1.0f};
const Color kRowText{0.24f, 0.15f, 0.14f, 1.0f};

}  // namespace

void DropdownDrawer::DrawArrow(Rect control, const UiProjection& p, float alpha,
                               std::vector<DrawVertex>& out) const {
  // The arrow is centred in a square at the right end, which a control narrower than its height
  // could not hold.
  if (control.height <= 0.0f || control.width < control.height) return;
  // A height of 50 gives 10; from 80 up it stays at 16.
  const float s = std::min(control.height * 0.2f, 16.0f);
  const Vector2 c{control.xMax() - control.height * 0.5f, control.center().y};
  const Vector2 corners[] = {p.Map(c + Vector2{s, s * 0.5f}), p.Map(c + Vector2{-s, s * 0.5f})};
  Color color = kArrow;
  color.a *= alpha;
  soft_shapes::AddFan(out, p.Map(c + Vector2{0.0f, -s * 0.6f}), corners, color);
}

void DropdownDrawer::DrawOpenList(const engine::Dropdown& dropdown, const UiProjection& p,
                                  FontAtlas* font, DrawList& list, int layer) const {
  const int count = static_cast<int>(dropdown.Options().size());
  if (count == 0) return;
  const Rect first = dropdown.OptionRect(0);
  const Rect last = dropdown.OptionRect(count - 1);
  if (first.height <= 0.0f) return;

  std::vector<DrawVertex> v;
  auto fill = [&](Rect r, Color color) {
    std::vector<Vector2> outline;
    for (Vector2 corner : soft_shapes::RoundedRect(r, 0.0f)) outline.push_back(p.Map(corner));
    soft_shapes::AddSoftPolygon(v, outline, color, 0.8f * scale_);
  };
  const float border = std::clamp(first.height * 0.04f, 1.0f, 3.0f);
  // Added before the rows, so it shows only where they leave it bare: at the sides, below the last
  // row and in the gaps.
  fill(Rect::MinMaxRect(first.xMin() - border, last.yMin() - border, first.xMax() + border,
                        first.yMax()),
       kFrame);
  for (int i = 0; i < count; ++i) {
    Rect row = dropdown.OptionRect(i);
    // Each row but the last gives up half a border at its bottom while its top stays put: at
    // height 50 the border is 2 and the gap 1.
    row.height -= i + 1 < count ? border * 0.5f : 0.0f;
    row.y += i + 1 < count ? border * 0.5f : 0.0f;
    fill(row, i == dropdown.Value() ? kChosenRow : kRow);
  }
  list.AddTriangles(v, kWhiteTexture, layer, 0.0f);
  if (!font) return;

  // Texts in screen pixels, as the text drawer takes them.
  TextDrawer text(*font, scale_);
  TextStyle style;
  style.color = kRowText;
  // Map yields output pixels, while the text drawer scales by scale_ itself, hence the division
  // here and for topLeft.
  const float rowHeight = first.height * p.ScaleY() / scale_;
  style.pixelSize = rowHeight * 0.6f;
  for (int i = 0; i < count; ++i) {
    const Rect row = dropdown.OptionRect(i);
    const engine::TextLayout size = text.Measure(dropdown.Options()[i], style);
    Vector2 topLeft = p.Map({row.xMin(), row.yMax()}) / scale_;
    topLeft.x += rowHeight * 0.3f;
    topLeft.y -= (rowHeight - size.size.y) * 0.5f;
    text.Draw(list, dropdown.Options()[i], topLeft, style, layer);
  }
}

}  // namespace app
