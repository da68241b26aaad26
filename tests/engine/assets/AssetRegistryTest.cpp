/*
 * Checks how the asset registry reads a JSON manifest and loads the listed assets by address or by
 * label, with the content held in memory. The fixture fills the file source, registers the
 * component types and only then loads the manifest, so its tests start from the same seven
 * entries. An asynchronous load is asked for first and delivered by a later step of the world,
 * while LoadNow answers within the call. The manifest error cases build a fresh world each instead
 * of using the fixture.
 */
#include "engine/assets/AssetRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClipAsset.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Prefab.h"
#include "tests/engine/scene/TestComponents.h"

namespace engine {
namespace {

using test::TestProbe;

// Order matters here as well as content. The label Effect covers the first two entries, and a
// label load is expected to deliver in this order; Bad lists Broken ahead of AlsoFine, so the
// failure comes before the asset that must still arrive.
constexpr const char* kManifest = R"({"assets": [
  {"address": "EffectHeart", "type": "prefab", "path": "Prefabs/EffectHeart.prefab.json", "labels": ["Effect"]},
  {"address": "EffectClear", "type": "prefab", "path": "Prefabs/EffectClear.prefab.json", "labels": ["Effect", "Big"]},
  {"address": "TextData", "type": "text", "path": "Text/TextData.json"},
  {"address": "SoundConnect", "type": "audio", "path": "Sounds/connect.ogg", "name": "Connect"},
  {"address": "SoundMissing", "type": "audio", "path": "Sounds/missing.ogg"},
  {"address": "Broken", "type": "prefab", "path": "Prefabs/Broken.prefab.json", "labels": ["Bad"]},
  {"address": "AlsoFine", "type": "text", "path": "Text/fine.txt", "labels": ["Bad"]}
]})";

class AssetRegistryTest : public ::testing::Test {
 protected:
  // The source and the component types have to be in place before LoadManifest, which reads
  // assets.json through the locator. The journal is shared between tests, so entries of an earlier
  // one would remain without the clear.
  void SetUp() override {
    test::Journal().clear();
    files->Add("assets.json", kManifest);
    files->Add("Prefabs/EffectHeart.prefab.json", R"({"root": {"name": "EffectHeart",
      "components": [{"type": "TestProbe", "fields": {"label": "heart", "speed": 2}}],
      "children": [{"name": "Spark"}]}})");
    files->Add("Prefabs/EffectClear.prefab.json", R"({"root": {"name": "EffectClear"}})");
    // Nope is not a registered component type, so this text is valid JSON but cannot be loaded as
    // a prefab.
    files->Add("Prefabs/Broken.prefab.json",
               R"({"root": {"name": "Broken", "components": [{"type": "Nope"}]}})");
    files->Add("Text/TextData.json", R"({"hello": "こんにちは"})");
    files->Add("Text/fine.txt", "fine");
    // Loading SoundConnect succeeds on this empty file, so the audio type does not decode on load.
    // Sounds/missing.ogg is not added, which makes SoundMissing fail.
    files->Add("Sounds/connect.ogg", "");
    world.Service<ContentLocator>().SetSource(files);
    test::RegisterTestComponents(world.Service<ComponentRegistry>());
    Status ok = assets.LoadManifest();
    ASSERT_TRUE(ok.Ok()) << ok.ErrorMessage();
  }

  World world;
  std::shared_ptr<MemoryContentSource> files = std::make_shared<MemoryContentSource>();
  AssetRegistry& assets = world.Service<AssetRegistry>();
};

TEST_F(AssetRegistryTest, TheCallbackRunsInALaterFrameInTheSceneLoadingStage) {
  std::vector<std::string> calls;
  auto op = assets.LoadAssetAsync("TextData", [&](const std::shared_ptr<const Asset>& asset) {
    calls.push_back(asset->Address() + "@" + std::to_string(world.GetTime().frameCount) +
                    (world.CurrentStage() == FrameStage::SceneLoading ? ":loading" : ":other"));
  });
  EXPECT_TRUE(calls.empty());  // never at once, even for content on disk
  EXPECT_FALSE(op->IsDone());
  // The first step makes the frame count 1, and the loading stage of that same frame delivers the
  // asset, hence TextData@1:loading.
  world.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"TextData@1:loading"}));
  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed());
  ASSERT_NE(op->As<TextAsset>(), nullptr);
  EXPECT_EQ(op->As<TextAsset>()->Text(), R"({"hello": "こんにちは"})");
  // A handler added after the load ran at once.
  bool late = false;
  // The operation is already done, so no step is needed: a handler may run before AddCompletion
  // returns.
  op->AddCompletion([&](const std::shared_ptr<const Asset>&) { late = true; });
  EXPECT_TRUE(late);
}

// Asks for an asset from its Update.
class Asker : public Component {
 public:
  std::vector<std::int64_t> deliveredAt;
  bool asked = false;
  void Update() override {
    // Update runs every frame, so without this guard each frame would ask for another load.
    if (asked) return;
    asked = true;
    GetWorld().Service<AssetRegistry>().LoadAssetAsync(
        "EffectHeart", [this](const std::shared_ptr<const Asset>&) {
          deliveredAt.push_back(GetWorld().GetTime().frameCount);
        });
  }
};

// The request made in frame 1 is not delivered in that frame; the next frame delivers it, so
// deliveredAt holds the single value 2.
TEST_F(AssetRegistryTest, ALoadAskedForDuringAFrameFinishesInTheNext) {
  auto& asker = world.CreateGameObject("Asker").AddComponent<Asker>();
  world.Step();
  EXPECT_TRUE(asker.asked);
  EXPECT_TRUE(asker.deliveredAt.empty());
  world.Step();
  EXPECT_EQ(asker.deliveredAt, (std::vector<std::int64_t>{2}));
}

TEST_F(AssetRegistryTest, ALoadAskedForBeforeOrDuringTheLoadingStageStillWaitsAFrame) {
  std::vector<std::string> calls;
  bool asked = false;
  // A request made this early in frame 1 is still not delivered in that frame. The hook captures
  // locals by reference, so the world must not step after the test body returns.
  world.AddStageHook(FrameStage::Input, [&] {
    if (asked) return;
    asked = true;
    assets.LoadAssetAsync("TextData", [&](const std::shared_ptr<const Asset>&) {
      calls.push_back("text@" + std::to_string(world.GetTime().frameCount));
      // Asked for from a completion handler: the next frame, not this one.
      assets.LoadAssetAsync("EffectClear", [&](const std::shared_ptr<const Asset>&) {
        calls.push_back("clear@" + std::to_string(world.GetTime().frameCount));
      });
    });
  });
  world.Step();
  EXPECT_TRUE(calls.empty());
  world.Step();
  world.Step();
  // Each request costs one frame: text is asked for in frame 1 and arrives in 2, its handler asks
  // for clear, and that arrives in 3.
  EXPECT_EQ(calls, (std::vector<std::string>{"text@2", "clear@3"}));
}

TEST_F(AssetRegistryTest, AnUnknownAddressNeverCallsBack) {
  ScopedLogCapture log;
  int calls = 0;
  auto op =
      assets.LoadAssetAsync("EffectNope", [&](const std::shared_ptr<const Asset>&) { ++calls; });
  EXPECT_TRUE(log.Contains("EffectNope"));
  for (int i = 0; i < 3; ++i) world.Step();
  // A failed operation counts as done, yet unlike a successful one it does not run late handlers.
  // Callers that must react to a failure have to look at Failed, since no callback tells them.
  op->AddCompletion([&](const std::shared_ptr<const Asset>&) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  EXPECT_EQ(op->GetAsset(), nullptr);
  EXPECT_FALSE(assets.LoadNow("EffectNope").Ok());
}

TEST_F(AssetRegistryTest, AnAssetThatFailsToLoadNeverCallsBackAndSaysWhy) {
  ScopedLogCapture log;
  int calls = 0;
  auto broken =
      assets.LoadAssetAsync("Broken", [&](const std::shared_ptr<const Asset>&) { ++calls; });
  auto missing =
      assets.LoadAssetAsync("SoundMissing", [&](const std::shared_ptr<const Asset>&) { ++calls; });
  world.Step();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(broken->Failed());
  EXPECT_NE(broken->ErrorMessage().find(
                "Prefabs/Broken.prefab.json: object 'Broken': unknown component type 'Nope'"),
            std::string::npos)
      << broken->ErrorMessage();
  EXPECT_TRUE(log.Contains("'Broken'"));
  EXPECT_TRUE(missing->Failed());
  EXPECT_TRUE(log.Contains("Sounds/missing.ogg"));
  // The failure is remembered: asking again fails the same way.
  auto again = assets.LoadNow("Broken");
  ASSERT_FALSE(again.Ok());
  EXPECT_EQ(again.ErrorMessage(), broken->ErrorMessage());
}

TEST_F(AssetRegistryTest, AssetsAreCachedByAddressAndPrefabsInstantiateAfresh) {
  auto first = assets.LoadNow<Prefab>("EffectHeart");
  auto second = assets.LoadNow<Prefab>("EffectHeart");
  ASSERT_TRUE(first.Ok()) << first.ErrorMessage();
  // Compares the shared pointers, not the contents: both loads return the same prefab object.
  EXPECT_EQ(first.Value(), second.Value());
  EXPECT_EQ(first.Value()->Name(), "EffectHeart");
  EXPECT_EQ(first.Value()->Labels(), (std::vector<std::string>{"Effect"}));

  GameObject& parent = world.CreateGameObject("Parent");
  parent.GetTransform().SetPosition({10, 0, 0});
  // With a parent transform the new object is attached to it; without one it becomes a root of the
  // active scene. The prefab gives no position, so a sits at its parent's place, (10, 0, 0).
  GameObject& a = assets.Instantiate(*first.Value(), parent.GetTransform());
  GameObject& b = assets.Instantiate(*first.Value());
  EXPECT_NE(&a, &b);
  EXPECT_EQ(a.GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(a.GetTransform().Position(), Vector3(10, 0, 0));
  EXPECT_EQ(&b.GetScene(), &world.ActiveScene());
  EXPECT_EQ(b.GetTransform().Parent(), nullptr);
  ASSERT_NE(a.GetComponent<TestProbe>(), nullptr);
  // The 2 comes from the prefab's speed field, which must be written before Awake runs for the
  // probe to have seen it there.
  EXPECT_FLOAT_EQ(a.GetComponent<TestProbe>()->speedAtAwake, 2.0f);
  EXPECT_NE(b.GetTransform().Find("Spark"), nullptr);
}

TEST_F(AssetRegistryTest, ALabelLoadsEachOfItsAssetsThenCompletes) {
  std::vector<std::string> calls;
  auto op = assets.LoadAllByLabelAsync(
      "Effect",
      [&](const std::shared_ptr<AssetLoadOperation>& one) {
        calls.push_back(one->GetAsset()->Name());
      },
      [&](const std::vector<std::shared_ptr<const Asset>>& all) {
        calls.push_back("all:" + std::to_string(all.size()));
      });
  EXPECT_TRUE(calls.empty());
  world.Step();
  // Both assets arrive in one step, in manifest order, and the list callback comes last with the
  // two of them.
  EXPECT_EQ(calls, (std::vector<std::string>{"EffectHeart", "EffectClear", "all:2"}));
  EXPECT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed());
  ASSERT_EQ(op->Operations().size(), 2u);
  EXPECT_EQ(op->Operations()[1]->Address(), "EffectClear");
}

TEST_F(AssetRegistryTest, ALabelWithABadAssetDeliversTheGoodOnesButDoesNotComplete) {
  ScopedLogCapture log;
  std::vector<std::string> calls;
  auto op = assets.LoadAllByLabelAsync(
      "Bad",
      [&](const std::shared_ptr<AssetLoadOperation>& one) { calls.push_back(one->Address()); },
      [&](const std::vector<std::shared_ptr<const Asset>>&) { calls.push_back("all"); });
  world.Step();
  // Broken comes first in the manifest and fails, yet AlsoFine is still delivered. One failure is
  // enough to withhold the list callback.
  EXPECT_EQ(calls, (std::vector<std::string>{"AlsoFine"}));
  EXPECT_TRUE(op->Failed());
  EXPECT_TRUE(log.Contains("'Broken'"));
}

TEST_F(AssetRegistryTest, AnUnknownLabelCallsNothing) {
  ScopedLogCapture log;
  int calls = 0;
  auto op = assets.LoadAllByLabelAsync(
      "Nobody", [&](const std::shared_ptr<AssetLoadOperation>&) { ++calls; },
      [&](const std::vector<std::shared_ptr<const Asset>>&) { ++calls; });
  EXPECT_TRUE(log.Contains("'Nobody'"));
  world.Step();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
}

TEST_F(AssetRegistryTest, LocatedFilesKeepTheirPathAndName) {
  auto clip = assets.LoadNow<AudioClipAsset>("SoundConnect");
  ASSERT_TRUE(clip.Ok()) << clip.ErrorMessage();
  EXPECT_EQ(clip.Value()->Path(), "Sounds/connect.ogg");
  // The name differs from both the address SoundConnect and the file's stem connect, so it can
  // only come from the manifest's name key.
  EXPECT_EQ(clip.Value()->Name(), "Connect");
  auto wrong = assets.LoadNow<AudioClipAsset>("TextData");
  ASSERT_FALSE(wrong.Ok());
  EXPECT_NE(wrong.ErrorMessage().find("is a text asset"), std::string::npos);
}

TEST_F(AssetRegistryTest, LaterAssetTypesCanBeRegistered) {
  assets.RegisterType(
      "font", [](const AssetEntry& entry, AssetRegistry&) -> Result<std::shared_ptr<const Asset>> {
        // The loader reuses TextAsset, yet TypeName is expected to be font, so the type name
        // follows the entry and not the C++ class.
        return std::shared_ptr<const Asset>(std::make_shared<const TextAsset>(entry, "glyphs"));
      });
  ASSERT_TRUE(assets.AddEntry({"Gothic", "font", "Fonts/gothic.ttf", {}, {}}).Ok());
  auto font = assets.LoadNow("Gothic");
  ASSERT_TRUE(font.Ok()) << font.ErrorMessage();
  EXPECT_EQ(font.Value()->TypeName(), "font");
  // The entry gives no name, so the stem of Fonts/gothic.ttf is used, in the file's own case and
  // not as in the address Gothic.
  EXPECT_EQ(font.Value()->Name(), "gothic");
}

TEST(AssetManifestTest, BadManifestsAddNothing) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  for (
      const Case& c : {
          Case{
              R"({"assets": [{"address": "A", "type": "text", "path": "a.txt"}, {"address": "A", "type": "text", "path": "b.txt"}]})",
              "listed twice"},
          Case{R"({"assets": [{"address": "A", "type": "txt", "path": "a.txt"}]})",
               "unknown type 'txt'"},
          Case{R"({"assets": [{"address": "A", "type": "text", "path": "../secret"}]})",
               "leaves the content root"},
          Case{R"({"assets": [{"type": "text", "path": "a.txt"}]})", "needs an \"address\""},
          Case{R"({"assets": [{"address": "A", "type": "text", "path": "a.txt", "label": "x"}]})",
               "unknown key 'label'"},
          Case{R"({"assets": [{"address": "A", "type": "text", "path": "a.txt", "labels": "x"}]})",
               "list of strings"},
          Case{R"({"assets": [{"address": "A" "type": "text"}]})", "assets.json:1:"},
      }) {
    World world;
    auto files = std::make_shared<MemoryContentSource>();
    files->Add("assets.json", c.text);
    world.Service<ContentLocator>().SetSource(files);
    auto& assets = world.Service<AssetRegistry>();
    Status ok = assets.LoadManifest();
    ASSERT_FALSE(ok.Ok()) << c.text;
    EXPECT_NE(ok.ErrorMessage().find(c.fragment), std::string::npos) << ok.ErrorMessage();
    EXPECT_NE(ok.ErrorMessage().find("assets.json"), std::string::npos) << ok.ErrorMessage();
    // Loading is all or nothing: in the first case the first entry A is valid by itself, but the
    // duplicate after it leaves the registry empty.
    EXPECT_TRUE(assets.Entries().empty());
  }
}

}  // namespace
}  // namespace engine
