#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/World.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "game/audio/ResourceLoader.h"
#include "game/story/TextData.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace game::test {

// A pixel canvas with the two ruby templates and a small text table, all from memory.
// The default font gives every character a box one font size wide, 0.8 above and 0.2
// below the baseline.
class RubyTestScene {
 public:
  static constexpr float kFontSize = 40.0f;

  // Rows beyond the two every test has, each followed by a comma.
  explicit RubyTestScene(const std::string& moreRows = "") {
    auto files = std::make_shared<engine::MemoryContentSource>();
    files->Add("UIRuby.prefab.json", R"({"root": {"name": "UIRuby", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [240, 40]}},
        {"type": "Text", "fields": {"alignment": "MiddleCenter", "horizontalOverflow": "Overflow",
                                    "raycastTarget": false}}]}})");
    files->Add("UIRubyPro.prefab.json", R"({"root": {"name": "UIRubyPro", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [240, 30]}},
        {"type": "RichText", "fields": {"alignment": "MiddleCenter",
                                        "horizontalOverflow": "Overflow"}}]}})");
    files->Add("TextData.json", "[" + moreRows + R"(
        {"Name": "Station", "ja": "[駅:えき]に[行:い]く", "en": "To the station"},
        {"Name": "Red", "ja": "<color=#FF0000>[駅:えき]</color>に", "en": "Station"}])");
    world.Service<engine::ContentLocator>().SetSource(files);
    auto& assets = world.Service<engine::AssetRegistry>();
    EXPECT_TRUE(assets.AddEntry({"UIRuby", "prefab", "UIRuby.prefab.json", {}, {}}).Ok());
    EXPECT_TRUE(assets.AddEntry({"UIRubyPro", "prefab", "UIRubyPro.prefab.json", {}, {}}).Ok());
    EXPECT_TRUE(assets.AddEntry({"TextData", "text", "TextData.json", {}, {}}).Ok());
    ResourceLoader::Create();
    canvas = &engine::test::MakePixelCanvas(world, 1280, 720);
  }

  // A text object of the given kind, 600 x 200, its text laid out from the top left.
  template <class TextKind>
  engine::GameObject& AddText(const std::string& name, const std::string& text = {}) {
    engine::GameObject& go =
        engine::test::MakeBox(canvas->GetGameObject(), name, {0, 0}, {600, 200}).GetGameObject();
    auto& graphic = go.AddComponent<TextKind>();
    graphic.SetFontSize(kFontSize);
    graphic.SetText(text);
    return go;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  // Every object made from a ruby template and not destroyed, wherever it is.
  std::vector<engine::GameObject*> RubyObjects() const {
    std::vector<engine::GameObject*> found;
    world.ForEachObject(true, [&](engine::GameObject& go) {
      if (go.Name() == "UIRuby" || go.Name() == "UIRubyPro") found.push_back(&go);
      return true;
    });
    return found;
  }

  engine::World world;
  engine::Canvas* canvas = nullptr;
};

}  // namespace game::test
