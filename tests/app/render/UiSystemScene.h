/*
 * Builds a world in which the game's UI system runs on two small prefabs held in memory. SetUp
 * first lets the base fixture prepare the screen and font, then registers the prefabs, creates the
 * game's systems and steps the world once. Tests derived from it then drive the system through ui
 * and advance time with Steps.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/World.h"
#include "game/audio/ResourceLoader.h"
#include "game/input/InputUtility.h"
#include "game/ui/UISystem.h"
#include "tests/app/render/UiTestScene.h"

namespace app::test {

// The game's UI layer, set up from a small layer asset: an overlay canvas at one pixel
// per unit with four finger markers (60 units across) and a tiny black fade panel, and
// a white tap ripple 100 units across.
class UiSystemScene : public UiTestScene {
 protected:
  void SetUp() override {
    UiTestScene::SetUp();
    auto files = std::make_shared<engine::MemoryContentSource>();
    // The markers and the fade panel start inactive, so they stay out of sight until something
    // activates them.
    files->Add("Prefabs/UISystem.prefab.json", R"({"root": {"name": "UISystem",
        "components": [{"type": "RectTransform"},
                       {"type": "Canvas", "fields": {"scaleMode": "ConstantPixelSize"}}],
        "children": [
          {"name": "Finger0", "active": false, "components": [{"type": "RectTransform",
             "fields": {"sizeDelta": [60, 60]}}]},
          {"name": "Finger1", "active": false, "components": [{"type": "RectTransform",
             "fields": {"sizeDelta": [60, 60]}}]},
          {"name": "Finger2", "active": false, "components": [{"type": "RectTransform",
             "fields": {"sizeDelta": [60, 60]}}]},
          {"name": "Finger3", "active": false, "components": [{"type": "RectTransform",
             "fields": {"sizeDelta": [60, 60]}}]},
          {"name": "FadePanel", "active": false, "components": [{"type": "RectTransform",
             "fields": {"sizeDelta": [10, 10]}},
             {"type": "Image", "fields": {"color": [0, 0, 0, 0]}}]}]}})");
    files->Add("Prefabs/EffectTapRipple.prefab.json", R"({"root": {"name": "EffectTapRipple",
        "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
                       {"type": "Image"}]}})");
    world.Service<engine::ContentLocator>().SetSource(files);
    auto& assets = world.Service<engine::AssetRegistry>();
    // The path in each entry must equal the path given to Add above, because it is what links the
    // registry's name to the JSON text.
    ASSERT_TRUE(
        assets.AddEntry({"UISystem", "prefab", "Prefabs/UISystem.prefab.json", {}, {}}).Ok());
    ASSERT_TRUE(
        assets
            .AddEntry({"EffectTapRipple", "prefab", "Prefabs/EffectTapRipple.prefab.json", {}, {}})
            .Ok());
    // The content source and both entries are in place before the systems are created, so the
    // prefabs can be found by name as soon as they are wanted.
    game::ResourceLoader::Create();
    game::InputUtility::Create();
    game::UISystem::Create();
    ui = game::UISystem::Get();
    // The test relies on this one step to finish the UI system's setup, which the next line
    // confirms.
    world.Step();
    ASSERT_TRUE(ui && ui->IsSetuped());
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  // Borrowed from UISystem::Get and not deleted here; null until SetUp has created the system.
  game::UISystem* ui = nullptr;
};

}  // namespace app::test
