/*
 * Loads the shipped debug scene into a test world, presses its buttons and checks what reached the
 * preferences, the storage, the log and the emitted events. The shared fixture installs a storage,
 * a Preferences on top of it and a recording event sink, then loads the scene and steps the world;
 * derived fixtures add parameters or swap memory for a real directory. Tests find the controls by
 * name in the loaded scene, so its JSON is exercised along with the C++ behind it. Preferences and
 * sink are shared by the whole process, so the destructor puts the previous ones back.
 */
#include "game/devtools/DevelopScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2Int.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/MemoryStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "game/GameComponents.h"
#include "game/devtools/Develop.h"
#include "game/devtools/SimulationEvents.h"
#include "support/TempDirectory.h"

namespace game {
namespace {

// Reads the scene from the source tree when the test runs, so an edit to the JSON is tested
// without copying it here. A file that cannot be opened gives an empty string.
std::string ShippedScene() {
  std::ifstream in(RAILBOOK_SOURCE_DIR "/content/Scenes/Develop.scene.json", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped debug scene, on a storage of the test's choosing, with a stand-in "boot".
class DevelopSceneTest : public testing::Test {
 protected:
  // The initialisers run in the order the members are declared. The storage has to come first,
  // because the Preferences are built on Storage::Instance().
  explicit DevelopSceneTest(
      std::shared_ptr<engine::StorageBackend> backend = std::make_shared<engine::MemoryStorage>())
      : storage_(std::move(backend)),
        previousPrefs_(engine::Preferences::SetInstance(std::make_unique<engine::Preferences>(
            engine::Storage::Instance(), engine::Preferences::kFileName))),
        previousSink_(SimulationEvents::SetSink(
            [this](std::string_view type, const SimulationEvents::Fields& fields) {
              Record(type, fields);
            })) {
    // The world sees only these two scenes. "boot" is reduced to one object, enough to tell that
    // it was loaded.
    auto files = std::make_shared<engine::MemoryContentSource>();
    files->Add("Scenes/Develop.scene.json", ShippedScene());
    files->Add("Scenes/boot.scene.json", R"({"objects": [{"name": "Splash"}]})");
    world_.Service<engine::ContentLocator>().SetSource(files);
    // Has to precede LoadScene, so that the component types are known when the scene's objects are
    // built.
    RegisterGameComponents(world_.Service<engine::ComponentRegistry>());
    auto& scenes = world_.Service<engine::SceneManager>();
    EXPECT_TRUE(scenes
                    .SetBuildList({{"boot", "Scenes/boot.scene.json"},
                                   {"Develop", "Scenes/Develop.scene.json"}})
                    .Ok());
    scenes.LoadScene("Develop");
    // Gives the load two frames before a test looks anything up; the GameStart test waits equally
    // long after its own load.
    Steps(2);
  }
  // Restoring happens in the body, while all members are still alive. The installed sink captures
  // this and appends to events_, which is declared after world_ and so destroyed before it; an
  // event sent during the world's teardown must no longer arrive here.
  ~DevelopSceneTest() override {
    SimulationEvents::SetSink(std::move(previousSink_));
    engine::Preferences::SetInstance(std::move(previousPrefs_));
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world_.Step();
  }
  engine::Preferences& Prefs() { return engine::Preferences::Instance(); }
  engine::Dropdown& Selector(const std::string& name) {
    engine::GameObject* object = world_.Find(name);
    EXPECT_NE(object, nullptr) << name;
    return *object->GetComponent<engine::Dropdown>();
  }
  // Clicks the button the way a finger does, through its scene-bound call.
  void Click(const std::string& name) {
    engine::GameObject* object = world_.Find(name);
    // ASSERT_NE leaves only this helper, not the calling test, which then goes on without a click.
    ASSERT_NE(object, nullptr) << name;
    object->GetComponent<engine::Button>()->PointerClick(engine::PointerEventData{});
  }
  void Record(std::string_view type, const SimulationEvents::Fields& fields) {
    // Compares a prefix, so "develop" and "develop_delete" are both kept and events of other kinds
    // are dropped. A kept event becomes one line with its fields in the order sent, such as
    // "develop op=DeleteStoreData deleted=2".
    if (type.substr(0, 7) != "develop") return;
    std::ostringstream line;
    line << type;
    for (const auto& field : fields) {
      line << ' ' << field.key << '=';
      std::visit([&](const auto& v) { line << v; }, field.value);
    }
    events_.push_back(line.str());
  }

  engine::ScopedStorage storage_;
  std::unique_ptr<engine::Preferences> previousPrefs_;
  SimulationEvents::Sink previousSink_;
  engine::World world_;
  std::vector<std::string> events_;
};

// The cast is unchecked: use it only in fixtures that run on the default memory backend, not in
// the on-disk one.
engine::MemoryStorage& Memory(const engine::ScopedStorage& storage) {
  return static_cast<engine::MemoryStorage&>(storage.Backend());
}

// --- OneStageClear ---------------------------------------------------------------------

struct ClearCase {
  int wa;
  int stage;
  int last;
  int next;
};

class OneStageClearTest : public DevelopSceneTest, public testing::WithParamInterface<ClearCase> {};

// Checks the calculation on its own first, then the same case through dropdowns, button,
// preferences and event, so a failure shows which half is wrong.
TEST_P(OneStageClearTest, StoresTheChosenStageAndTheOneAfterIt) {
  const ClearCase c = GetParam();
  EXPECT_EQ(DevelopScene::ProgressAfter(c.wa, c.stage), (DevelopScene::Progress{c.last, c.next}));

  Selector("Story").SetValue(c.wa);
  Selector("Stage").SetValue(c.stage);
  Click("OneStageClear");
  // The default is -1 because 0 is a real result here: story 0, stage 0 stores LastStage 0, and a
  // missing key must not pass for it.
  EXPECT_EQ(Prefs().GetInt("LastStage", -1), c.last);
  EXPECT_EQ(Prefs().GetInt("NextStage"), c.next);
  EXPECT_FALSE(Prefs().IsDirty());  // saved at once
  EXPECT_EQ(events_,
            std::vector<std::string>{"develop op=OneStageClear last=" + std::to_string(c.last) +
                                     " next=" + std::to_string(c.next)});
}

// A story's last stage leads to the next hundred: 7 in story 0, 8 in story 1 and 11 in stories 3
// and 9. One stage earlier the next is simply one more, as 107 leads to 108. The dropdown also
// allows stages a story does not have: 11 in story 1 still leads to 200.
INSTANTIATE_TEST_SUITE_P(
    Stages, OneStageClearTest,
    testing::Values(ClearCase{0, 7, 7, 100}, ClearCase{1, 8, 108, 200}, ClearCase{3, 11, 311, 400},
                    ClearCase{2, 4, 204, 205}, ClearCase{0, 6, 6, 7}, ClearCase{1, 7, 107, 108},
                    ClearCase{1, 11, 111, 200}, ClearCase{9, 11, 911, 1000}, ClearCase{0, 0, 0, 1}),
    [](const testing::TestParamInfo<ClearCase>& info) {
      return "Story" + std::to_string(info.param.wa) + "Stage" + std::to_string(info.param.stage);
    });

// The clear tests pass story and stage numbers straight to SetValue, which works only while each
// option's text equals its index.
TEST_F(DevelopSceneTest, TheSelectorsListStoriesAndStagesFromZeroInOrder) {
  const std::vector<std::string> stories = Selector("Story").Options();
  const std::vector<std::string> stages = Selector("Stage").Options();
  ASSERT_EQ(stories.size(), 10u);
  ASSERT_EQ(stages.size(), 12u);
  for (size_t i = 0; i < stages.size(); ++i) {
    EXPECT_EQ(stages[i], std::to_string(i));
    if (i < stories.size()) {
      EXPECT_EQ(stories[i], std::to_string(i));
    }
  }
}

TEST_F(DevelopSceneTest, AllStageClearStoresTheLastStageOfTheGame) {
  Click("AllStageClear");
  EXPECT_EQ(Prefs().GetInt("LastStage", -1), 909);
  EXPECT_EQ(Prefs().GetInt("NextStage"), 910);
  // Comparing the whole text shows that both keys were written to the storage, and that nothing
  // else was.
  EXPECT_EQ(Memory(storage_).Text("preferences.json"),
            "{\n  \"LastStage\": 909,\n  \"NextStage\": 910\n}\n");
}

TEST_F(DevelopSceneTest, GameStartLoadsBootInPlaceOfEverything) {
  Click("GameStart");
  Steps(2);
  EXPECT_EQ(world_.ActiveScene().Name(), "boot");
  EXPECT_NE(world_.Find("Splash"), nullptr);
  EXPECT_EQ(world_.Find("OneStageClear"), nullptr);
  EXPECT_EQ(Develop::Get(), nullptr);  // the readout went with its scene
  EXPECT_EQ(events_, std::vector<std::string>{"develop op=GameStart"});
}

// Every control lies on the screen, the open lists too, in every shape of screen.
class DevelopSceneFitTest : public DevelopSceneTest,
                            public testing::WithParamInterface<engine::Vector2Int> {};

// Each screen size is laid out afresh and measured in world corners. Closed controls are checked
// directly; an open list is worked out from its number of options, without opening it.
TEST_P(DevelopSceneFitTest, EveryControlAndOpenListIsOnTheScreenAndTheButtonsAreBig) {
  const engine::Vector2Int size = GetParam();
  world_.Service<engine::Screen>().SetSize(size.x, size.y);
  // The size changed after the fixture's frames, so the layout is redone before any corner is
  // read.
  world_.FindObjectOfType<engine::Canvas>()->UpdateLayout();
  const engine::Rect screen{0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)};
  // Half a unit of slack absorbs rounding in the layout.
  auto onScreen = [&](engine::Rect r) {
    return r.xMin() >= screen.xMin() - 0.5f && r.xMax() <= screen.xMax() + 0.5f &&
           r.yMin() >= screen.yMin() - 0.5f && r.yMax() <= screen.yMax() + 0.5f;
  };
  auto screenRect = [&](const std::string& name) {
    const auto corners =
        world_.Find(name)->GetComponent<engine::RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 are diagonal opposites, the minimum and the maximum of an upright rectangle.
    return engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
  };
  std::vector<engine::Rect> buttons;
  for (const char* name : {"OneStageClear", "AllStageClear", "DeleteStoreData", "GameStart"}) {
    const engine::Rect r = screenRect(name);
    EXPECT_TRUE(onScreen(r)) << name;
    // The minimum grows with the screen: at 720 high a button needs at least 129.6.
    EXPECT_GE(r.height, 0.18f * screen.height) << name;
    // Comparing with the buttons already measured covers each pair once.
    for (const engine::Rect& other : buttons) EXPECT_FALSE(r.Overlaps(other)) << name;
    buttons.push_back(r);
  }
  for (const char* name : {"Story", "Stage"}) {
    engine::Rect r = screenRect(name);
    EXPECT_TRUE(onScreen(r)) << name;
    const float rows = static_cast<float>(Selector(name).Options().size());
    // Moves the rectangle to the lowest row: 12 heights down for Stage, 10 for Story. With the
    // closed control and the last row both on the screen, the rows between them are too.
    r.y -= r.height * rows;  // the open list hangs below, a control's height per option
    EXPECT_TRUE(onScreen(r)) << name << " open";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, DevelopSceneFitTest,
                         testing::Values(engine::Vector2Int{1280, 720},
                                         engine::Vector2Int{1024, 768},
                                         engine::Vector2Int{2340, 1080},
                                         engine::Vector2Int{2732, 2048}),
                         [](const testing::TestParamInfo<engine::Vector2Int>& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

// --- DeleteStoreData -----------------------------------------------------------------

TEST_F(DevelopSceneTest, DeleteStoreDataDeletesRecordingsAndPreferencesAndNothingElse) {
  engine::MemoryStorage& memory = Memory(storage_);
  for (const char* name : {"Replay000001.dat", "Replay000205.dat"}) memory.Put(name, "gz");
  for (const char* name : {"analytics.log", "preferences.json.corrupt-1", "OldReplay000001.dat",
                           "Replay000001.dat.bak"}) {
    memory.Put(name, "keep");
  }
  Prefs().SetInt("Agreement", 1);
  Prefs().SetInt("LastStage", 205);
  // Saved first, so that the file has contents for the button to clear. The file itself stays and
  // is rewritten as an empty object.
  ASSERT_TRUE(Prefs().Save());

  engine::ScopedLogCapture log;
  Click("DeleteStoreData");
  EXPECT_TRUE(Prefs().Keys().empty());
  EXPECT_EQ(memory.Text("preferences.json"), "{}\n");
  std::vector<std::string> left;
  for (const auto& [name, bytes] : memory.Contents()) left.push_back(name);
  // Contents are expected in byte order, where capitals sort before small letters.
  EXPECT_EQ(left, (std::vector<std::string>{"OldReplay000001.dat", "Replay000001.dat.bak",
                                            "analytics.log", "preferences.json",
                                            "preferences.json.corrupt-1"}));
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"memory:Replay000001.dat", "memory:Replay000205.dat"}));
  // One event per deleted file comes first, then the summary with the count.
  EXPECT_EQ(events_, (std::vector<std::string>{"develop_delete name=Replay000001.dat",
                                               "develop_delete name=Replay000205.dat",
                                               "develop op=DeleteStoreData deleted=2"}));
}

TEST_F(DevelopSceneTest, WithoutRecordingsOnlyThePreferencesAreCleared) {
  engine::MemoryStorage& memory = Memory(storage_);
  memory.Put("analytics.log", "keep");
  Prefs().SetInt("NextStage", 3);
  ASSERT_TRUE(Prefs().Save());
  Click("DeleteStoreData");
  EXPECT_TRUE(Prefs().Keys().empty());
  // The two entries are analytics.log and the emptied preferences.json.
  EXPECT_EQ(memory.Contents().size(), 2u);
  EXPECT_EQ(memory.Text("analytics.log"), "keep");
  EXPECT_EQ(memory.Text("preferences.json"), "{}\n");
  EXPECT_EQ(events_, std::vector<std::string>{"develop op=DeleteStoreData deleted=0"});
}

TEST_F(DevelopSceneTest, ARecordingThatWillNotGoEndsTheDeletionAndTheEarlierStayDeleted) {
  engine::MemoryStorage& memory = Memory(storage_);
  for (const char* name : {"Replay000001.dat", "Replay000002.dat", "Replay000003.dat"}) {
    memory.Put(name, "gz");
  }
  // The middle one of three refuses, which shows both sides of the stop: the first is already
  // gone, the third is never reached.
  memory.SetRefused([](std::string_view name) { return name == "Replay000002.dat"; });
  engine::ScopedLogCapture log;
  Click("DeleteStoreData");
  EXPECT_FALSE(memory.Text("Replay000001.dat"));
  EXPECT_TRUE(memory.Text("Replay000002.dat"));
  EXPECT_TRUE(memory.Text("Replay000003.dat"));
  EXPECT_TRUE(log.Contains("DeleteStoreData: cannot write 'memory:Replay000002.dat'"));
  // The summary is still sent after a failure and counts only what was really deleted.
  EXPECT_EQ(events_.back(), "develop op=DeleteStoreData deleted=1");
}

// The same on the desktop's files: the other files of the data directory stay.
struct DataDirectoryFolder {
  test::TempDirectory temp{"develop-scene"};
};

// The folder is the first base because bases are built in order: temp must exist when its path is
// handed to DesktopStorage, and it outlives the scene fixture on the way down.
class DevelopSceneOnDiskTest : private DataDirectoryFolder, public DevelopSceneTest {
 protected:
  DevelopSceneOnDiskTest()
      : DevelopSceneTest(std::make_shared<engine::DesktopStorage>(temp.Path())) {}
  const std::filesystem::path& Dir() const { return temp.Path(); }
};

TEST_F(DevelopSceneOnDiskTest, OnlyTheRecordingFilesAreDeletedBesidesThePreferences) {
  const std::filesystem::path dir = Dir();
  for (const char* name : {"Replay000001.dat", "Replay000101.dat", "analytics.log",
                           "preferences.json.corrupt-1", "notes.txt"}) {
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the click.
    std::ofstream(dir / name) << "x";
  }
  std::filesystem::create_directory(dir / "Replay000002.dat");  // not a recording file
  std::filesystem::create_directory(dir / "old");
  std::ofstream(dir / "old" / "Replay000003.dat") << "x";  // sub-directories are not searched
  // Deliberately left unsaved, so clearing has to cover values held only in memory as well.
  Prefs().SetInt("LastStage", 101);

  engine::ScopedLogCapture log;
  Click("DeleteStoreData");
  // On disk the log gives the full path, where the memory backend gives "memory:" and the name.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{(dir / "Replay000001.dat").string(),
                                                   (dir / "Replay000101.dat").string()}));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    left.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, so the names are sorted before comparing.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Replay000002.dat", "analytics.log", "notes.txt", "old",
                                            "preferences.json", "preferences.json.corrupt-1"}));
  EXPECT_TRUE(std::filesystem::exists(dir / "old" / "Replay000003.dat"));
  // Reads the file into a new Preferences, which proves the clearing reached the disk and not just
  // the live object.
  EXPECT_TRUE(engine::Preferences(dir / "preferences.json").Keys().empty());
}

}  // namespace
}  // namespace game
