/*
 * Drives scene loading, unloading and activation frame by frame over scene files held in memory,
 * and checks both the resulting state and the order of events. Test components and the manager's
 * callbacks write to one shared journal, which many tests clear once their opening scene is in
 * place and then compare as a whole. A requested load or unload takes effect inside a later
 * world.Step(), so the tests ask, step, then look at the operation. The tests after the fixture's
 * own read build lists from manifests and load scenes from the content folder on disk.
 */
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/engine/scene/TestComponents.h"

namespace engine {
namespace {

using test::Journal;
using test::TestProbe;
using Lines = std::vector<std::string>;

// Makes a scene of one object with one TestProbe. The label ends up in the journal: "beta" gives
// "awake:beta" and "start:beta". Both arguments are pasted in unescaped, so a quote or backslash
// in them would break the JSON.
std::string SceneWith(const std::string& object, const std::string& label) {
  return R"({"objects": [{"name": ")" + object +
         R"(", "components": [{"type": "TestProbe", "fields": {"label": ")" + label + R"("}}]}]})";
}

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal is shared by the whole test program, so lines left by an earlier test would
    // spoil this one's comparisons.
    Journal().clear();
    // The locator and the fixture share one source, so a file added or replaced later in a test is
    // seen by the next load.
    world.Service<ContentLocator>().SetSource(files);
    test::RegisterTestComponents(world.Service<ComponentRegistry>());
    files->Add("Scenes/Alpha.scene.json", SceneWith("AlphaObj", "alpha"));
    files->Add("Scenes/Beta.scene.json", SceneWith("BetaObj", "beta"));
    files->Add("Scenes/Overlay.scene.json", SceneWith("OverlayObj", "overlay"));
    // This is well-formed JSON, but speed gets a string, so the load has to fail while reading the
    // field, not while parsing.
    files->Add(
        "Scenes/Broken.scene.json",
        R"({"objects": [{"name": "Bad", "components": [{"type": "TestProbe", "fields": {"speed": "x"}}]}]})");
    // The position in this list is the build index (Alpha 0, Beta 1), which tests rely on. Missing
    // has an entry but no file, so its lookup succeeds and its load fails.
    ASSERT_TRUE(scenes
                    .SetBuildList({{"Alpha", "Scenes/Alpha.scene.json"},
                                   {"Beta", "Scenes/Beta.scene.json"},
                                   {"Overlay", "Scenes/Overlay.scene.json"},
                                   {"Broken", "Scenes/Broken.scene.json"},
                                   {"Missing", "Scenes/Missing.scene.json"}})
                    .Ok());
    // An additive load is marked with a plus, as in "loaded:Overlay+", so a comparison also checks
    // the mode passed to the callback.
    scenes.AddSceneLoaded([](Scene& s, LoadSceneMode mode) {
      Journal().push_back("loaded:" + s.Name() + (mode == LoadSceneMode::Additive ? "+" : ""));
    });
    scenes.AddSceneUnloaded(
        [](const std::string& name) { Journal().push_back("unloaded:" + name); });
    scenes.AddActiveSceneChanged([](const std::string& from, const std::string& to) {
      Journal().push_back("active:" + from + "->" + to);
    });
  }

  // Loads a scene and lets it activate.
  void Open(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
    // One step is enough because the request is made between frames. A failed ASSERT here returns
    // from Open alone; the calling test carries on.
    auto op = scenes.LoadScene(name, mode);
    world.Step();
    ASSERT_TRUE(op->IsDone());
    ASSERT_FALSE(op->HasError()) << op->Error();
  }

  World world;
  std::shared_ptr<MemoryContentSource> files = std::make_shared<MemoryContentSource>();
  // Bound to the service inside world, so world has to stay declared above it: members are
  // initialised in declaration order.
  SceneManager& scenes = world.Service<SceneManager>();
};

TEST_F(SceneManagerTest, AHeldSingleLoadIsKnownButNotLoadedUntilAllowed) {
  Open("Alpha");
  Journal().clear();
  auto op = scenes.LoadSceneAsync("Beta");
  // The hold must be set before the next step, which would otherwise activate Beta.
  op->SetAllowSceneActivation(false);

  // Known at once, so a second transition can see that one is under way.
  Scene* beta = scenes.GetSceneByName("Beta");
  ASSERT_NE(beta, nullptr);
  EXPECT_FALSE(beta->IsLoaded());
  EXPECT_TRUE(scenes.IsLoading());
  // Several frames are stepped to show that the hold does not run out by itself. Progress rests at
  // 0.9 and reaches 1.0 only when the load is done.
  for (int frame = 0; frame < 3; ++frame) {
    world.Step();
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(scenes.GetSceneByName("Beta")->IsLoaded());
    EXPECT_EQ(world.Find("BetaObj"), nullptr);
    EXPECT_EQ(scenes.GetActiveScene().Name(), "Alpha");
  }
  // An empty journal shows that Alpha is left untouched as well: its objects are destroyed at
  // activation, not when the request is made.
  EXPECT_EQ(Journal(), Lines{});

  op->SetAllowSceneActivation(true);
  world.Step();
  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(op->HasError()) << op->Error();
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  // The old scene goes first, then the new one is created; its first frame step follows.
  EXPECT_EQ(Journal(), (Lines{"destroy:alpha", "unloaded:Alpha", "awake:beta", "loaded:Beta",
                              "active:Alpha->Beta", "start:beta"}));
  EXPECT_EQ(scenes.GetActiveScene().Name(), "Beta");
  EXPECT_TRUE(scenes.GetActiveScene().IsLoaded());
  EXPECT_EQ(scenes.GetActiveScene().BuildIndex(), 1);
  EXPECT_EQ(scenes.SceneCount(), 1);
  // The scene was activated within this very frame, so the level load time equals the frame's time
  // and the difference is zero.
  EXPECT_DOUBLE_EQ(world.GetTime().timeSinceLevelLoad, 0.0);
  EXPECT_DOUBLE_EQ(world.GetTime().levelLoadTime, world.GetTime().time);
}

// Notes the active scene in its creation step (the stage number is read from it).
class ActiveSceneReader : public Component {
 public:
  // Runs while the scene is still being created, so it records which scene counts as active before
  // the "loaded:" line is written.
  void Awake() override {
    Journal().push_back("awake sees " + GetWorld().Service<SceneManager>().GetActiveScene().Name());
  }
};

TEST_F(SceneManagerTest, TheNewScenesCreationStepsSeeItAsTheActiveScene) {
  world.Service<ComponentRegistry>().Register<ActiveSceneReader>("ActiveSceneReader");
  // Replaces the Beta file from SetUp under the same path. The component type has to be registered
  // before the load that names it.
  files->Add("Scenes/Beta.scene.json",
             R"({"objects": [{"name": "R", "components": [{"type": "ActiveSceneReader"}]}]})");
  Open("Alpha");
  Journal().clear();
  Open("Beta");
  // Beta is already the active scene during Awake, yet the change is announced last, after
  // "loaded:Beta". Code that waits for the notification therefore hears of the switch later than
  // the new objects see it.
  EXPECT_EQ(Journal(), (Lines{"destroy:alpha", "unloaded:Alpha", "awake sees Beta", "loaded:Beta",
                              "active:Alpha->Beta"}));
  EXPECT_EQ(&world.Find("R")->GetScene(), &scenes.GetActiveScene());
}

// Requests a load from its Update, once.
class LoadRequester : public Component {
 public:
  // Doubles as the "already asked" mark: it stays set after the load has finished, so Update never
  // asks twice.
  std::shared_ptr<SceneLoadOperation> op;
  std::string scene;
  void Update() override {
    if (!op) op = GetWorld().Service<SceneManager>().LoadScene(scene, LoadSceneMode::Additive);
  }
};

TEST_F(SceneManagerTest, ALoadTakesAtLeastOneFrame) {
  // LoadScene returns an operation just as LoadSceneAsync does; the scene is known at once but not
  // loaded until a frame has run.
  auto first = scenes.LoadScene("Alpha");
  EXPECT_FALSE(first->IsDone());
  EXPECT_FALSE(scenes.GetSceneByName("Alpha")->IsLoaded());
  world.Step();
  EXPECT_TRUE(first->IsDone());

  auto& requester = world.CreateGameObject("Requester").AddComponent<LoadRequester>();
  // Can be set after AddComponent because Update first runs in the next step.
  requester.scene = "Overlay";
  world.Step();  // asked in this frame's Update
  ASSERT_NE(requester.op, nullptr);
  EXPECT_FALSE(requester.op->IsDone());
  EXPECT_EQ(world.Find("OverlayObj"), nullptr);
  world.Step();
  EXPECT_TRUE(requester.op->IsDone());
  EXPECT_NE(world.Find("OverlayObj"), nullptr);
}

TEST_F(SceneManagerTest, ALoadAskedForBeforeOrDuringTheLoadingStageStillWaitsAFrame) {
  Open("Alpha");
  std::shared_ptr<SceneLoadOperation> fromInput;
  std::shared_ptr<SceneLoadOperation> fromNotification;
  bool asked = false;
  // The hook runs in each frame, so the flag limits it to one request. Without it the second step
  // would ask for Overlay again and overwrite the operation being watched.
  world.AddStageHook(FrameStage::Input, [&] {
    if (!asked) fromInput = scenes.LoadScene("Overlay", LoadSceneMode::Additive);
    asked = true;
  });
  // Asks from inside the loading stage itself. The name check matters because this callback also
  // runs for Beta, which would otherwise request itself again after each load.
  scenes.AddSceneLoaded([&](Scene& s, LoadSceneMode) {
    if (s.Name() == "Overlay") fromNotification = scenes.LoadScene("Beta", LoadSceneMode::Additive);
  });
  // Frame one asks for Overlay in its input stage, frame two loads Overlay and asks for Beta from
  // the callback, and frame three loads Beta. Neither request is served in the frame that made it.
  world.Step();
  ASSERT_NE(fromInput, nullptr);
  EXPECT_FALSE(fromInput->IsDone());
  world.Step();
  EXPECT_TRUE(fromInput->IsDone());
  ASSERT_NE(fromNotification, nullptr);
  EXPECT_FALSE(fromNotification->IsDone());
  world.Step();
  EXPECT_TRUE(fromNotification->IsDone());
}

TEST_F(SceneManagerTest, AdditiveLoadAndUnload) {
  Open("Alpha");
  Open("Overlay", LoadSceneMode::Additive);
  EXPECT_EQ(scenes.SceneCount(), 2);
  // Scenes are indexed in the order they were loaded, and an index past the end gives null.
  EXPECT_EQ(scenes.GetSceneAt(0)->Name(), "Alpha");
  EXPECT_EQ(scenes.GetSceneAt(1)->Name(), "Overlay");
  EXPECT_EQ(scenes.GetSceneAt(2), nullptr);
  EXPECT_EQ(scenes.GetActiveScene().Name(), "Alpha");
  // A Ref turns false once its object is destroyed, so it can be tested after the unload, when a
  // plain pointer would dangle.
  Ref<GameObject> overlay = world.Find("OverlayObj");
  ASSERT_TRUE(overlay);

  Journal().clear();
  auto op = scenes.UnloadSceneAsync("Overlay");
  EXPECT_TRUE(overlay);  // not before the next scene loading stage
  world.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_FALSE(op->HasError()) << op->Error();
  EXPECT_FALSE(overlay);
  EXPECT_EQ(scenes.GetSceneByName("Overlay"), nullptr);
  EXPECT_EQ(Journal(), (Lines{"destroy:overlay", "unloaded:Overlay"}));
  EXPECT_EQ(scenes.GetActiveScene().Name(), "Alpha");
  EXPECT_NE(world.Find("AlphaObj"), nullptr);
}

TEST_F(SceneManagerTest, UnloadingTheActiveSceneActivatesAnotherButNeverTheLast) {
  Open("Alpha");
  Open("Overlay", LoadSceneMode::Additive);
  Journal().clear();
  // Takes the scene itself where other calls pass a name. The replacement is announced only after
  // the old scene has been destroyed and reported as unloaded.
  scenes.UnloadSceneAsync(scenes.GetActiveScene());
  world.Step();
  EXPECT_EQ(scenes.GetActiveScene().Name(), "Overlay");
  EXPECT_EQ(Journal(), (Lines{"destroy:alpha", "unloaded:Alpha", "active:Alpha->Overlay"}));

  ScopedLogCapture log;
  // Overlay is now the only loaded scene, so the request ends in an error and its object stays.
  auto last = scenes.UnloadSceneAsync("Overlay");
  world.Step();
  EXPECT_TRUE(last->HasError());
  EXPECT_TRUE(log.Contains("last loaded scene"));
  EXPECT_NE(world.Find("OverlayObj"), nullptr);
}

TEST_F(SceneManagerTest, ObjectsInThePersistentSceneSurviveASingleLoad) {
  Open("Alpha");
  GameObject& keeper = world.CreateGameObject("Keeper");
  keeper.AddComponent<TestProbe>().label = "keeper";
  // Has to happen before Beta opens, because a single load destroys the objects of the scenes it
  // replaces, as the alpha reference shows.
  world.DontDestroyOnLoad(keeper);
  Ref<GameObject> keep = keeper;
  Ref<GameObject> alpha = world.Find("AlphaObj");
  Open("Beta");
  EXPECT_TRUE(keep);
  EXPECT_FALSE(alpha);
  EXPECT_EQ(&keep->GetScene(), &world.PersistentScene());
  EXPECT_EQ(scenes.SceneCount(), 1);  // the persistent scene is not counted
  EXPECT_EQ(scenes.GetSceneByName("DontDestroyOnLoad"), nullptr);
}

TEST_F(SceneManagerTest, AnUnknownSceneFailsWithALogLineAndNoScene) {
  Open("Alpha");
  // The capture starts before the request because the line is logged during the call, not in the
  // next frame.
  ScopedLogCapture log;
  bool completed = false;
  auto op = scenes.LoadSceneAsync("Nowhere");
  // Added after the operation has already failed, and still called: completions run when the
  // operation is done, which is one step later.
  op->AddCompletion([&](SceneLoadOperation& o) { completed = o.HasError(); });
  EXPECT_TRUE(log.Contains("no scene 'Nowhere' in the build list"));
  EXPECT_EQ(scenes.GetSceneByName("Nowhere"), nullptr);
  // Known to fail at once, and done in the next frame like every load.
  EXPECT_TRUE(op->HasError());
  EXPECT_EQ(op->Error(), "no scene 'Nowhere' in the build list");
  EXPECT_FALSE(op->IsDone());
  EXPECT_FALSE(completed);
  // The build list has five entries, so 99 is out of range and fails the same way as an unknown
  // name.
  auto byIndex = scenes.LoadSceneAsync(99);
  EXPECT_TRUE(byIndex->HasError());
  world.Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->HasError());
  EXPECT_TRUE(completed);
  EXPECT_TRUE(byIndex->HasError());
  EXPECT_EQ(scenes.GetActiveScene().Name(), "Alpha");
  EXPECT_EQ(scenes.SceneCount(), 1);
}

TEST_F(SceneManagerTest, ABadSceneFileFailsAndLeavesTheLoadedScenesAlone) {
  Open("Alpha");
  // The two fail at different points, one on a field value and one on an absent file. Both are
  // single loads, which would have replaced Alpha had they succeeded.
  for (const char* name : {"Broken", "Missing"}) {
    ScopedLogCapture log;
    Journal().clear();
    auto op = scenes.LoadScene(name);
    world.Step();
    ASSERT_TRUE(op->IsDone());
    ASSERT_TRUE(op->HasError()) << name;
    // The message must hold the file's path, for example "Scenes/Broken.scene.json", so that the
    // log line alone tells which file to look at.
    EXPECT_NE(op->Error().find(std::string("Scenes/") + name + ".scene.json"), std::string::npos)
        << op->Error();
    EXPECT_TRUE(log.Contains(op->Error()));
    EXPECT_EQ(scenes.GetSceneByName(name), nullptr);
    EXPECT_EQ(scenes.GetActiveScene().Name(), "Alpha");
    EXPECT_NE(world.Find("AlphaObj"), nullptr);
    // Nothing was destroyed or created, so the failure is found before the old scene is taken
    // down.
    EXPECT_EQ(Journal(), Lines{});
  }
  EXPECT_NE(scenes.GetSceneByName("Alpha"), nullptr);
}

TEST_F(SceneManagerTest, LoadsActivateInRequestOrderAndAHeldLoadHoldsThoseBehindIt) {
  Open("Alpha");
  Journal().clear();
  auto held = scenes.LoadSceneAsync("Beta");
  held->SetAllowSceneActivation(false);
  // This load is not held itself, but it waits behind Beta. Activating it early would put it in
  // front of a single load, which would then remove it.
  auto behind = scenes.LoadSceneAsync("Overlay", LoadSceneMode::Additive);
  world.Step();
  world.Step();
  EXPECT_FALSE(behind->IsDone());
  EXPECT_FALSE(scenes.GetSceneByName("Overlay")->IsLoaded());
  held->SetAllowSceneActivation(true);
  // Releasing the first load lets both activate in this one step. Each scene is created and
  // announced in turn, and the start lines follow once both are in.
  world.Step();
  EXPECT_TRUE(held->IsDone());
  EXPECT_TRUE(behind->IsDone());
  // The additive scene came after the single one, so the single load did not remove it.
  EXPECT_EQ(Journal(), (Lines{"destroy:alpha", "unloaded:Alpha", "awake:beta", "loaded:Beta",
                              "active:Alpha->Beta", "awake:overlay", "loaded:Overlay+",
                              "start:beta", "start:overlay"}));
  EXPECT_EQ(scenes.SceneCount(), 2);
}

TEST_F(SceneManagerTest, OnlyALoadedSceneCanBeActive) {
  Open("Alpha");
  Open("Overlay", LoadSceneMode::Additive);
  auto held = scenes.LoadSceneAsync("Beta", LoadSceneMode::Additive);
  held->SetAllowSceneActivation(false);
  Journal().clear();
  ScopedLogCapture log;
  // Beta is known by name but still held, so it is refused, as is the persistent scene. Neither
  // refusal leaves a line in the journal.
  EXPECT_FALSE(scenes.SetActiveScene(*scenes.GetSceneByName("Beta")));
  EXPECT_FALSE(scenes.SetActiveScene(world.PersistentScene()));
  EXPECT_TRUE(scenes.SetActiveScene(*scenes.GetSceneByName("Overlay")));
  EXPECT_EQ(scenes.GetActiveScene().Name(), "Overlay");
  EXPECT_EQ(Journal(), (Lines{"active:Alpha->Overlay"}));
}

TEST_F(SceneManagerTest, ScenesLoadByPathAndByBuildIndex) {
  // A path is accepted wherever a build list name is; the scene still gets its name, Beta, from
  // the list.
  Open("Scenes/Beta.scene.json");
  EXPECT_EQ(scenes.GetActiveScene().Name(), "Beta");
  EXPECT_EQ(scenes.GetSceneByPath("Scenes/Beta.scene.json"), &scenes.GetActiveScene());
  auto op = scenes.LoadSceneAsync(0);
  world.Step();
  EXPECT_FALSE(op->HasError()) << op->Error();
  EXPECT_EQ(scenes.GetActiveScene().Name(), "Alpha");
}

// --- the build list ---------------------------------------------------------------------

TEST(SceneBuildListTest, ReadsTheManifestWithNamesFromFileStems) {
  World world;
  // The macro has to expand to a quoted string, since it is joined to "/content" by literal
  // concatenation at compile time.
  world.Service<ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  auto& scenes = world.Service<SceneManager>();
  Status ok = scenes.LoadBuildList("Tests/scenes.json");
  ASSERT_TRUE(ok.Ok()) << ok.ErrorMessage();
  ASSERT_EQ(scenes.SceneCountInBuildSettings(), 3);
  EXPECT_EQ(scenes.GetBuildEntry(0)->name, "TestMain");
  EXPECT_EQ(scenes.GetBuildEntry(1)->name, "TestOverlay");
  // The name is the file name without its folders and ".scene.json", so leading digits and zeros
  // are kept.
  EXPECT_EQ(scenes.GetBuildEntry(2)->name, "000101_TestPuzzle");
  EXPECT_FALSE(scenes.GetBuildEntry(1)->IsStage());
  EXPECT_TRUE(scenes.GetBuildEntry(2)->IsStage());
  EXPECT_EQ(scenes.GetBuildEntry(3), nullptr);
  EXPECT_EQ(scenes.GetBuildEntry(-1), nullptr);
  // Full paths and short names both work as keys, and an unknown one gives -1, which GetBuildEntry
  // answers with null.
  EXPECT_EQ(scenes.BuildIndexOf("Tests/Scenes/Stage/000101_TestPuzzle.scene.json"), 2);
  EXPECT_EQ(scenes.BuildIndexOf("TestOverlay"), 1);
  EXPECT_EQ(scenes.BuildIndexOf("Nope"), -1);
}

TEST(SceneBuildListTest, BadManifestsAreRefusedAndKeepTheOldList) {
  // Pairs a manifest with a piece of the message it must produce, so that a case cannot pass by
  // failing for another reason.
  struct Case {
    const char* text;
    const char* fragment;
  };
  for (const Case& c : {
           // The first entry has no name and takes A from its file stem, so it clashes with the
           // second, which states A outright.
           Case{R"({"scenes": [{"path": "A.scene.json"}, {"name": "A", "path": "B.scene.json"}]})",
                "listed twice"},
           Case{R"({"scenes": [{"path": "../A.scene.json"}]})", "leaves the content root"},
           Case{R"({"scenes": [{"path": "/abs/A.scene.json"}]})", "relative"},
           Case{R"({"scenes": [{"name": "A"}]})", "needs a \"path\""},
           Case{R"({"scenes": [{"path": "A.scene.json", "index": 3}]})", "unknown key 'index'"},
           Case{R"({"levels": []})", "expected {\"scenes\""},
           Case{R"({"scenes": [}")", "scenes.json:1:"},
       }) {
    World world;
    auto files = std::make_shared<MemoryContentSource>();
    // LoadBuildList is called without a path below and then reads this file.
    files->Add("scenes.json", c.text);
    world.Service<ContentLocator>().SetSource(files);
    auto& scenes = world.Service<SceneManager>();
    // Gives each fresh world a valid list of one entry, which must still be there after the
    // refusal.
    ASSERT_TRUE(scenes.SetBuildList({{"Keep", "Keep.scene.json"}}).Ok());
    Status ok = scenes.LoadBuildList();
    ASSERT_FALSE(ok.Ok()) << c.text;
    EXPECT_NE(ok.ErrorMessage().find(c.fragment), std::string::npos) << ok.ErrorMessage();
    EXPECT_NE(ok.ErrorMessage().find("scenes.json"), std::string::npos) << ok.ErrorMessage();
    EXPECT_EQ(scenes.SceneCountInBuildSettings(), 1);
  }
}

TEST(SceneContentTest, LoadsTheTestScenesFromTheContentFolder) {
  World world;
  world.Service<ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  test::RegisterTestComponents(world.Service<ComponentRegistry>());
  // Loaded before the scene, whose probe refers to a text asset checked below through greeting.
  ASSERT_TRUE(world.Service<AssetRegistry>().LoadManifest("Tests/assets.json").Ok());
  auto& scenes = world.Service<SceneManager>();
  ASSERT_TRUE(scenes.LoadBuildList("Tests/scenes.json").Ok());

  auto op = scenes.LoadScene("TestMain");
  world.Step();
  ASSERT_FALSE(op->HasError()) << op->Error();
  GameObject* mode = world.FindWithTag("GameMode");
  ASSERT_NE(mode, nullptr);
  auto* probe = mode->GetComponent<TestProbe>();
  ASSERT_NE(probe->greeting, nullptr);
  EXPECT_EQ(probe->greeting->Text(), "hello from the content folder\n");
  GameObject* red = world.Find("Red_1");
  ASSERT_NE(red, nullptr);
  // The reference must lead to the Body child inside this very Red_1, not just to some object of
  // that name.
  EXPECT_EQ(probe->target.Get(), &red->GetTransform().Find("Body")->GetGameObject());
  EXPECT_FLOAT_EQ(red->GetComponent<TestProbe>()->speedAtAwake, 4.0f);
  EXPECT_EQ(red->Layer(), 9);

  // A single load by path, so it replaces TestMain and Red_1 goes with it.
  auto stage = scenes.LoadScene("Tests/Scenes/Stage/000101_TestPuzzle.scene.json");
  world.Step();
  ASSERT_FALSE(stage->HasError()) << stage->Error();
  EXPECT_EQ(scenes.GetActiveScene().Name(), "000101_TestPuzzle");
  EXPECT_EQ(scenes.GetActiveScene().BuildIndex(), 2);
  EXPECT_EQ(world.Find("Red_1"), nullptr);
  EXPECT_NE(world.Find("Blue_1"), nullptr);
  EXPECT_EQ(world.Find("Blue_2"), nullptr);  // inactive objects are not found
}

}  // namespace
}  // namespace engine
