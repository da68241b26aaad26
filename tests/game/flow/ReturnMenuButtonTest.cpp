/*
 * Checks the button that leaves a stage for MainMenu, along with the fade, the easy mode flag and
 * the recording it touches. SetUp brings up the services, starts a recording, opens the menu scene
 * and waits until the fade panel is gone, so a panel seen later comes from the click. The tests
 * then click and step through three situations: MainMenu can be loaded, it is not in the build
 * list, or another load is pending.
 */
#include "game/flow/ReturnMenuButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "engine/ui/Button.h"
#include "game/GameComponents.h"
#include "game/audio/ResourceLoader.h"
#include "game/flow/GameModeBase.h"
#include "game/input/InputUtility.h"
#include "game/ui/UISystem.h"
#include "support/TempDirectory.h"

namespace game {
namespace {

// A stage that records, its menu window with the button, and the picture book.
class ReturnMenuButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameModeBase::ResetStaticState();
    storage_.emplace(std::make_shared<engine::DesktopStorage>(temp_.Path()));
    auto files = std::make_shared<engine::MemoryContentSource>();
    files->Add("Scenes/MainMenu.scene.json", R"({"objects": [{"name": "Book"}]})");
    // The button component sits on Menu and refers to that same object, while the clickable Button
    // is its child.
    files->Add("Scenes/StageUI.scene.json", R"({"objects": [{"name": "Menu",
        "components": [{"type": "ReturnMenuButton", "fields": {"menuWindow": {"ref": "Menu"}}}],
        "children": [{"name": "MenuButton", "components": [{"type": "Image"},
                                                            {"type": "Button"}]}]}]})");
    files->Add("Prefabs/UISystem.prefab.json", R"({"root": {"name": "UISystem",
        "components": [{"type": "Canvas"}],
        "children": [{"name": "Finger0", "active": false}, {"name": "Finger1", "active": false},
                     {"name": "Finger2", "active": false}, {"name": "Finger3", "active": false},
                     {"name": "FadePanel", "components": [{"type": "Image"}]}]}})");
    world.Service<engine::ContentLocator>().SetSource(files);
    RegisterGameComponents(world.Service<engine::ComponentRegistry>());
    // Maps the asset name "UISystem" to the prefab's path; this has to be done before
    // UISystem::Create.
    ASSERT_TRUE(world.Service<engine::AssetRegistry>()
                    .AddEntry({"UISystem", "prefab", "Prefabs/UISystem.prefab.json", {}, {}})
                    .Ok());
    ASSERT_TRUE(world.Service<engine::SceneManager>()
                    .SetBuildList({{"StageUI", "Scenes/StageUI.scene.json"},
                                   {"MainMenu", "Scenes/MainMenu.scene.json"}})
                    .Ok());
    ResourceLoader::Create();
    InputUtility::Create();
    UISystem::Create();
    // A recording is running and the stage number is 1, so the tests can tell whether a click ends
    // the recording or leaves a replay file for stage 1.
    InputUtility::Get()->BeginRecord(false);
    GameModeBase::CurrentStageNo = 1;
    Scenes().LoadSceneAsync("StageUI", engine::LoadSceneMode::Additive);
    Steps(2);
    ASSERT_TRUE(UISystem::Get()->IsSetuped());
    // The stage has faded in.
    UISystem::Get()->FadeIn(0.1f);
    // Five frames outlast the 0.1 fade, which the inactive panel confirms.
    Steps(5);
    ASSERT_FALSE(UISystem::Get()->FadePanel()->ActiveSelf());
    engine::GameObject* object = world.Find("MenuButton");
    ASSERT_NE(object, nullptr);
    // Valid only while StageUI stays loaded; after a successful return to MainMenu the object is
    // gone.
    button = object->GetComponent<engine::Button>();
  }
  void TearDown() override {
    storage_.reset();
    GameModeBase::ResetStaticState();
  }

  engine::SceneManager& Scenes() { return world.Service<engine::SceneManager>(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  void Click() { button->PointerClick(engine::PointerEventData{}); }
  int MenuLoads() const { return menuLoads_; }
  // Counts finished loads of MainMenu in either mode. Call it before the click, since earlier
  // loads are not counted.
  void CountMenuLoads() {
    Scenes().AddSceneLoaded([this](engine::Scene& scene, engine::LoadSceneMode) {
      if (scene.Name() == "MainMenu") ++menuLoads_;
    });
  }

  test::TempDirectory temp_{"menu-button"};
  std::optional<engine::ScopedStorage> storage_;
  engine::World world;
  engine::Button* button = nullptr;
  int menuLoads_ = 0;
};

TEST_F(ReturnMenuButtonTest, AClickLeavesForTheBookBehindAFadeWithoutEasyModeOrRecording) {
  CountMenuLoads();
  GameModeBase::EasyMode = true;
  Click();
  Click();  // a second tap during the fade changes nothing
  EXPECT_FALSE(GameModeBase::EasyMode);
  // After 10 frames the panel is still covering the screen and nothing has loaded; the 30 further
  // frames let the fade end and the load finish.
  Steps(10);
  EXPECT_TRUE(UISystem::Get()->FadePanel()->ActiveSelf());
  EXPECT_EQ(MenuLoads(), 0);  // held until the screen is covered
  Steps(30);
  // Exactly one load, although the button was clicked twice.
  EXPECT_EQ(MenuLoads(), 1);
  EXPECT_EQ(world.ActiveScene().Name(), "MainMenu");
  EXPECT_EQ(world.Find("MenuButton"), nullptr);
  // A stage left half played keeps the recording of its last full play.
  EXPECT_FALSE(std::filesystem::exists(InputUtility::ReplayFilePath(1)));
}

// The game has no picture book yet: the stage must stay as it was, uncovered at once, in
// its own mode, with the button working.
TEST_F(ReturnMenuButtonTest, WithoutTheMenuTheStageStaysAsItWas) {
  // Replaces the build list with one that lacks MainMenu, so the click has no scene to go to.
  ASSERT_TRUE(Scenes().SetBuildList({{"StageUI", "Scenes/StageUI.scene.json"}}).Ok());
  engine::ScopedLogCapture log;
  GameModeBase::EasyMode = true;
  // The second round shows that a failed attempt leaves the button usable and does not count as a
  // change in progress.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    Click();
    EXPECT_TRUE(GameModeBase::EasyMode);
    // The panel is checked on every frame, because a brief flash of the fade would be missed by a
    // check at the end.
    for (int i = 0; i < 40; ++i) {
      world.Step();
      ASSERT_FALSE(UISystem::Get()->FadePanel()->ActiveSelf()) << "frame " << i;
    }
    EXPECT_NE(world.Find("MenuButton"), nullptr);
  }
  int complaints = 0;
  for (const std::string& line : log.Lines()) {
    if (line.find("The stage menu could not open 'MainMenu'") != std::string::npos) ++complaints;
  }
  // One message for each of the two clicks.
  EXPECT_EQ(complaints, 2);
  EXPECT_TRUE(InputUtility::Get()->IsRecording());
}

TEST_F(ReturnMenuButtonTest, AClickWhileAnotherSceneLoadsDoesNothing) {
  CountMenuLoads();
  auto other = Scenes().LoadSceneAsync("MainMenu", engine::LoadSceneMode::Additive);
  // The pending load can't activate, so it never counts in MenuLoads; a nonzero count could come
  // only from the click.
  other->SetAllowSceneActivation(false);
  GameModeBase::EasyMode = true;
  Click();
  Steps(40);
  EXPECT_TRUE(GameModeBase::EasyMode);
  EXPECT_FALSE(UISystem::Get()->FadePanel()->ActiveSelf());
  EXPECT_EQ(MenuLoads(), 0);
}

}  // namespace
}  // namespace game
