#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/render/AtlasFontMetrics.h"
#include "app/render/DrawList.h"
#include "app/render/FontAtlas.h"
#include "app/render/FontLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Rect.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFonts.h"

namespace app::test {

// A 640 x 360 screen with the real Japanese font measuring the UI's texts, and helpers
// that place UI rectangles in screen pixels (an overlay canvas at one pixel per unit).
class UiTestScene : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;

  void SetUp() override {
    world.Service<engine::Screen>().SetSize(kWidth, kHeight);
    auto path = FindJapaneseFont();
    ASSERT_TRUE(path.Ok()) << path.ErrorMessage();
    auto font = FontAtlas::LoadFile(*path, 1);
    ASSERT_TRUE(font.Ok()) << font.ErrorMessage();
    atlas = std::move(*font);
    world.Service<engine::UiFonts>().SetDefault(std::make_shared<AtlasFontMetrics>(atlas));
  }

  engine::Canvas& MakeCanvas(const std::string& name, int sortingOrder = 0) {
    engine::GameObject& go = world.CreateGameObject(name);
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
    canvas.sortingOrder = sortingOrder;
    canvas.UpdateLayout();
    return canvas;
  }

  // A rectangle at `screen` (bottom-left corner and size, in screen pixels) when its
  // parent chain is canvas-sized; inside another rectangle it is relative to that
  // rectangle's bottom-left corner.
  engine::GameObject& Rect(const std::string& name, engine::GameObject& parent,
                           engine::Rect screen) {
    engine::GameObject& go = world.CreateGameObject(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({0.0f, 0.0f});
    rect.SetPivot({0.0f, 0.0f});
    rect.SetSizeDelta(screen.size());
    rect.SetAnchoredPosition(screen.min());
    return go;
  }

  // Output-pixel bounds of every vertex of the items.
  static engine::Rect Bounds(const DrawList& list, const std::vector<const DrawItem*>& items) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const DrawItem* item : items) {
      for (const DrawVertex& v : list.Vertices(*item)) {
        if (v.color.a == 0) continue;  // the feathered rim's outer edge
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
      }
      for (const GlyphQuad& g : list.Glyphs(*item)) {
        for (const engine::Vector2 corner : g.Corners()) {
          x0 = std::min(x0, corner.x);
          y0 = std::min(y0, corner.y);
          x1 = std::max(x1, corner.x);
          y1 = std::max(y1, corner.y);
        }
      }
    }
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
  }

  static std::vector<GlyphQuad> GlyphsOf(const DrawList& list,
                                         const std::vector<const DrawItem*>& items) {
    std::vector<GlyphQuad> glyphs;
    for (const DrawItem* item : items) {
      for (const GlyphQuad& g : list.Glyphs(*item)) glyphs.push_back(g);
    }
    return glyphs;
  }

  engine::World world;
  std::shared_ptr<FontAtlas> atlas;
};

}  // namespace app::test
