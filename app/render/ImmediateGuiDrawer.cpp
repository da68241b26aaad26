/*
 * Turns the labels of one GUI pass into a dark strip and a line of text each, the strip added
 * before its text on the same layer. Sizes are in units of pixelScale output pixels and y grows
 * upwards, so rows count down from the top.
 */
#include "app/render/ImmediateGuiDrawer.h"

#include "app/render/Renderer2D.h"
#include "app/render/TextDrawer.h"
#include "engine/ui/ImmediateGui.h"

namespace app {
namespace {

const engine::Color kBacking{0.0f, 0.0f, 0.0f, 0.55f};
const engine::Color kText{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void ImmediateGuiDrawer::Draw(engine::World& world, DrawList& list, float pixelScale,
                              FontAtlas* font) const {
  const std::vector<engine::GuiLabel> labels = world.Service<engine::ImmediateGui>().RunPass();
  if (!font || labels.empty()) return;
  TextDrawer text(*font, pixelScale);
  Renderer2D shapes(list, pixelScale);
  TextStyle style;
  style.pixelSize = kTextPixels;
  style.color = kText;
  const int layer = static_cast<int>(DrawLayer::Gui);
  const float screenHeight = static_cast<float>(list.Height()) / pixelScale;
  const float rowHeight = kTextPixels * 1.3f;
  for (const engine::GuiLabel& label : labels) {
    const engine::TextLayout size = text.Measure(label.text, style);
    // A row is 28.6 high, so row 0 has its top 6 below the screen's edge and row 2 has it 63.2
    // below.
    const engine::Vector2 topLeft{kMargin, screenHeight - kMargin - rowHeight * label.row};
    shapes.FillRect(
        {topLeft.x - kMargin * 0.5f, topLeft.y - rowHeight, size.size.x + kMargin, rowHeight},
        kBacking, layer);
    text.Draw(list, label.text, {topLeft.x, topLeft.y - (rowHeight - size.size.y) * 0.5f}, style,
              layer);
  }
}

}  // namespace app
