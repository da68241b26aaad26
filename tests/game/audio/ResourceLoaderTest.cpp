/*
 * Checks when the resource loader calls back and which instance it hands over, for fresh and
 * shared requests, label preloads, unknown ids and typed assets. The fixture lists a few in-memory
 * assets and creates the loader after them. A load finishes during a world step, so a first
 * request is answered after stepping and a later one within the call itself. Requests and preloads
 * share the loader's entries, which are keyed by asset name.
 */
#include "game/audio/ResourceLoader.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {
namespace {

// Only "EffectHeart" carries the label "Effect", so a preload of that label brings in this asset
// and leaves the others to be requested by name.
class ResourceLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto files = std::make_shared<engine::MemoryContentSource>();
    files->Add("Prefabs/EffectHeart.prefab.json", R"({"root": {"name": "EffectHeart"}})");
    files->Add("Prefabs/UISystem.prefab.json", R"({"root": {"name": "UISystem"}})");
    files->Add("Text/TextData.json", R"({"hello": "こんにちは"})");
    world.Service<engine::ContentLocator>().SetSource(files);
    auto& assets = world.Service<engine::AssetRegistry>();
    ASSERT_TRUE(
        assets
            .AddEntry({"EffectHeart", "prefab", "Prefabs/EffectHeart.prefab.json", {"Effect"}, {}})
            .Ok());
    ASSERT_TRUE(
        assets.AddEntry({"UISystem", "prefab", "Prefabs/UISystem.prefab.json", {}, {}}).Ok());
    ASSERT_TRUE(assets.AddEntry({"TextData", "text", "Text/TextData.json", {}, {}}).Ok());
    ResourceLoader::Create();
    loader = ResourceLoader::Get();
  }

  engine::World world;
  ResourceLoader* loader = nullptr;
};

TEST_F(ResourceLoaderTest, FreshRequestsGiveDistinctInstancesLater) {
  std::vector<engine::GameObject*> got;
  // The last argument chooses the kind of request: false gives each caller a new instance, true
  // gives all callers the same one.
  loader->GetObject(
      "EffectHeart", [&](engine::GameObject& go) { got.push_back(&go); }, false);
  loader->GetObject(
      "EffectHeart", [&](engine::GameObject& go) { got.push_back(&go); }, false);
  EXPECT_TRUE(got.empty());  // never in the frame of the request
  world.Step();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[0], got[1]);
  EXPECT_EQ(got[0]->Name(), "EffectHeart");
  // Loaded now: a third request is served at once.
  loader->GetObject(
      "EffectHeart", [&](engine::GameObject& go) { got.push_back(&go); }, false);
  EXPECT_EQ(got.size(), 3u);
}

TEST_F(ResourceLoaderTest, SharedRequestsGiveOneInstanceUntilItIsDestroyed) {
  std::vector<engine::GameObject*> got;
  auto take = [&](engine::GameObject& go) { got.push_back(&go); };
  loader->GetObject("UISystem", take, true);
  loader->GetObject("UISystem", take, true);
  world.Step();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], got[1]);
  // A destroyed shared instance must not be handed out again. The step lets the destruction take
  // effect before the next request.
  world.Destroy(*got[0]);
  world.Step();
  engine::Ref<engine::GameObject> second;
  loader->GetObject(
      "UISystem", [&](engine::GameObject& go) { second = engine::Ref<engine::GameObject>(go); },
      true);
  // No step since the request: the prefab was already loaded, so the new instance came within the
  // call.
  ASSERT_TRUE(second);
  // The old shared instance, had it survived, would make this three.
  EXPECT_EQ(world.FindGameObjectsWithTag("Untagged").size(),
            2u);  // the loader's own object and the new one
}

TEST_F(ResourceLoaderTest, UnknownIdNeverCallsBackAndFailsTheSameWayLater) {
  // Captures from before the first request, so that the failure message cannot be missed.
  engine::ScopedLogCapture log;
  int calls = 0;
  loader->GetObject(
      "EffectNothing", [&](engine::GameObject&) { ++calls; }, false);
  for (int i = 0; i < 3; ++i) world.Step();
  // Asks again after the first load has failed, to show that the callback stays silent then too.
  loader->GetObject(
      "EffectNothing", [&](engine::GameObject&) { ++calls; }, false);
  world.Step();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.Contains("EffectNothing"));
  // The failed request leaves its entry behind.
  EXPECT_TRUE(loader->HasEntry("EffectNothing"));
}

TEST_F(ResourceLoaderTest, PreloadKeysByNameAndLeavesAnEarlierRequestAlone) {
  // Preload takes a label, yet the entry it makes is found under the asset's name, "EffectHeart".
  loader->Preload("Effect");
  world.Step();
  EXPECT_TRUE(loader->HasEntry("EffectHeart"));
  int calls = 0;
  loader->GetObject(
      "EffectHeart", [&](engine::GameObject&) { ++calls; }, false);
  EXPECT_EQ(calls, 1);  // preloaded: served in the same call
}

TEST_F(ResourceLoaderTest, RequestBeforeThePreloadFinishesKeepsItsOwnEntry) {
  int calls = 0;
  // The returned operation is kept so that it can be compared with the entry's operation at the
  // end.
  auto op = loader->GetObject(
      "EffectHeart", [&](engine::GameObject&) { ++calls; }, false);
  loader->Preload("Effect");
  // Two steps give both the request and the preload time to finish. A preload that replaced the
  // entry would show in the comparison below.
  world.Step();
  world.Step();
  EXPECT_EQ(calls, 1);
  // The entry is still the request's own load, not the preload's.
  EXPECT_EQ(loader->GetObject("EffectHeart", {}, false), op);
}

TEST_F(ResourceLoaderTest, TextAssetsAndComponentsOfSharedObjects) {
  std::string text;
  // The text is copied out, so nothing depends on how long the asset itself lives.
  loader->GetAsset<engine::TextAsset>(
      "TextData", [&](std::shared_ptr<const engine::TextAsset> t) { text = t->Text(); });
  world.Step();
  EXPECT_NE(text.find("こんにちは"), std::string::npos);

  engine::ScopedLogCapture log;
  int found = 0;
  // The callback receives the component itself, found on the shared "UISystem" object.
  loader->GetComponent<engine::Transform>("UISystem", [&](engine::Transform&) { ++found; });
  world.Step();
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace game
