/*
 * Builds a small menu world in memory and runs it frame by frame for the menu tests. The static
 * functions write the scenes as JSON text, in which components point at objects by their full
 * path, so names and paths have to agree. SetUp swaps the process-wide preferences and event sink
 * for its own, publishes the scenes and registers the components; TearDown puts the old ones back.
 * A test then sets preferences, calls OpenMenu, advances with Steps and inspects the world or the
 * events gathered in events_.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "game/GameComponents.h"
#include "game/audio/ResourceLoader.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/GameModeBase.h"
#include "game/input/InputUtility.h"
#include "game/menu/GameModeMainMenu.h"
#include "game/menu/StageButton.h"
#include "support/TempDirectory.h"

namespace game::menu_test {

// A picture book of 19 papers as the game's: the cover, ten story spreads, the
// picture-book pages from paper 11, the last paper 18. Story 0 has stages 0 and 1,
// story 2 has 200 (its opening story) to 206; their scenes are built. The heart window
// and the replay window open over it; "Title" and "Ending" are there to leave for.
class MenuFixture : public testing::Test {
 protected:
  // One reported event with the frame it came in. The getters return the first field with the
  // given key, and std::get throws std::bad_variant_access if that field holds another type, so a
  // test has to ask with the getter that matches the reported type.
  struct Event {
    std::int64_t frame;
    std::string type;
    SimulationEvents::Fields fields;
    // A missing key gives -1, which makes a comparison with any other expected number fail instead
    // of crash.
    std::int64_t Int(const std::string& key) const {
      for (const auto& f : fields)
        if (f.key == key) return std::get<std::int64_t>(f.value);
      return -1;
    }
    double Number(const std::string& key) const {
      for (const auto& f : fields)
        if (f.key == key) return std::get<double>(f.value);
      return -1;
    }
    bool Flag(const std::string& key) const {
      for (const auto& f : fields)
        if (f.key == key) return std::get<bool>(f.value);
      return false;
    }
    std::string Text(const std::string& key) const {
      for (const auto& f : fields)
        if (f.key == key) return std::get<std::string>(f.value);
      return {};
    }
  };

  // Gives an object reference in scene JSON: Ref("Menu/Hand") yields {"ref": "Menu/Hand"}. The
  // path goes in unescaped, so it must hold no quotes or backslashes.
  static std::string Ref(const std::string& path) { return R"({"ref": ")" + path + R"("})"; }

  // The first four characters choose the page: "000201_Puzzle" starts with "0002" and gets paths
  // under Menu/BookPage/Story02, any other name gets paths under Story00. MenuScene has to place
  // the button on that same page, or the references to its two stamp images point nowhere.
  static std::string StageButtonJson(const std::string& name) {
    const std::string root = "Menu/BookPage/" +
                             std::string(name.substr(0, 4) == "0002" ? "Story02" : "Story00") +
                             "/" + name;
    return R"({"name": ")" + name + R"(", "components": [{"type": "Image"}, {"type": "Button"},
        {"type": "CanvasGroup"}, {"type": "StageButton", "fields": {"imageStory": )" +
           Ref(root + "/Stamp/Story") + R"(, "imagePuzzle": )" + Ref(root + "/Stamp/Puzzle") +
           R"(}}],
        "children": [{"name": "Number", "components": [{"type": "Text"}]},
                     {"name": "Stamp", "children": [
                        {"name": "Story", "components": [{"type": "Image"}]},
                        {"name": "Puzzle", "components": [{"type": "Image"}]}]}]})";
  }

  // The number is padded to two digits, so story 2 becomes "Like02" and its score text is
  // referenced as Menu/BookPage/Like02/Like/Score. The LikeScore component sits on the inner
  // "Like" object and refers to its own four children.
  static std::string LikePageJson(int story) {
    char name[16];
    std::snprintf(name, sizeof name, "Like%02d", story);
    const std::string root = std::string("Menu/BookPage/") + name + "/Like";
    return std::string(R"({"name": ")") + name + R"(", "children": [{"name": "Like",
        "components": [{"type": "LikeScore", "fields": {"storyNo": )" +
           std::to_string(story) + R"(, "textUI": )" + Ref(root + "/Score") +
           R"(, "buttonEmpty": )" + Ref(root + "/Empty") + R"(, "buttonHeart": )" +
           Ref(root + "/Heart") + R"(, "buttonReplay": )" + Ref(root + "/Replay") + R"(}}],
        "children": [{"name": "Score", "components": [{"type": "RichText"}]},
                     {"name": "Empty", "components": [{"type": "Image"}, {"type": "Button"}]},
                     {"name": "Heart", "components": [{"type": "Image"}, {"type": "Button"}]},
                     {"name": "Replay", "components": [{"type": "Image"}, {"type": "Button"},
                                                       {"type": "ReplayButton"}]}]}]})";
  }

  static std::string MenuScene() {
    // Two lists grow side by side: `papers` holds the front and back names in book order, `pages`
    // the JSON of the page objects. A name in `papers` needs an object of that name in `pages`,
    // since the papers refer to pages by path.
    std::vector<std::pair<std::string, std::string>> papers;
    std::vector<std::string> pages;
    auto page = [&pages](const std::string& name, const std::string& children = "") {
      pages.push_back(R"({"name": ")" + name + R"(")" +
                      (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}");
    };
    page("Cover");
    // The like page of story s is the back of paper s and faces the story page on the front of
    // paper s + 1. Story 0's like page is therefore on the back of the cover.
    pages.push_back(LikePageJson(0));
    papers.push_back({"Cover", "Like00"});
    for (int s = 0; s < 10; ++s) {
      char right[16];
      std::snprintf(right, sizeof right, "Story%02d", s);
      std::string buttons;
      if (s == 0)
        buttons = StageButtonJson("000000_Story") + "," + StageButtonJson("000001_Puzzle");
      // Seven buttons in all: the opening story 200 and the puzzles 201 to 206.
      if (s == 2) {
        buttons = StageButtonJson("000200_Story");
        for (int no = 201; no <= 206; ++no) {
          char n[32];
          // Stage numbers are padded to six digits, so 201 becomes "000201_Puzzle", the same name
          // SetUp gives to the stage's scene.
          std::snprintf(n, sizeof n, "%06d_Puzzle", no);
          buttons += "," + StageButtonJson(n);
        }
      }
      page(right, buttons);
      // The back of a story's paper belongs to the next spread, hence s + 1. Story 9 has no story
      // after it, so its back starts the picture-book pages with Picture00.
      if (s < 9) {
        pages.push_back(LikePageJson(s + 1));
        char left[16];
        std::snprintf(left, sizeof left, "Like%02d", s + 1);
        papers.push_back({right, left});
      } else {
        page("Picture00");
        papers.push_back({right, "Picture00"});
      }
    }
    for (int i = 1; i <= 7; ++i) {
      char right[32], left[16];
      std::snprintf(right, sizeof right, "PagePictureBook%02d", i);
      std::snprintf(left, sizeof left, "Picture%02d", i);
      page(right);
      page(left);
      papers.push_back({right, left});
    }
    page("Last");
    // The child's name matters: the game mode's lastPageAnime field refers to it by path at the
    // end of this function.
    page("LastBack", R"({"name": "LastPageAnime"})");
    papers.push_back({"Last", "LastBack"});

    std::string paperJson;
    // The order of this list is the order of the papers in the book, so an index here is the paper
    // number that CurrentPaper reports.
    for (const auto& [front, back] : papers) {
      if (!paperJson.empty()) paperJson += ",";
      paperJson += R"({"front": )" + Ref("Menu/BookPage/" + front) + R"(, "back": )" +
                   Ref("Menu/BookPage/" + back) + "}";
    }
    std::string pageJson;
    for (const std::string& p : pages) pageJson += (pageJson.empty() ? "" : ",") + p;
    return R"({"objects": [
      {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
        {"name": "BookPage", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [1160, 600]}},
          {"type": "PageCurlBook", "fields": {"papers": [)" +
           paperJson + R"(]}}], "children": [)" + pageJson + R"(]},
        {"name": "PuzzleS"}, {"name": "PuzzleL"}, {"name": "PictureS"}, {"name": "PictureL"},
        {"name": "Hand", "active": false}]},
      {"name": "GameMode", "components": [{"type": "GameModeMainMenu", "fields": {
        "bookPage": )" +
           Ref("Menu/BookPage") + R"(, "puzzleButtonS": )" + Ref("Menu/PuzzleS") +
           R"(, "puzzleButtonL": )" + Ref("Menu/PuzzleL") + R"(, "pictureBookButtonS": )" +
           Ref("Menu/PictureS") + R"(, "pictureBookButtonL": )" + Ref("Menu/PictureL") +
           R"(, "tutorialHand": )" + Ref("Menu/Hand") + R"(, "lastPageAnime": )" +
           Ref("Menu/BookPage/LastBack/LastPageAnime") + R"(}}]}]})";
  }

  // The LikeButton component sits on "Give" and refers to that button and to its siblings for the
  // number, the comment and the face. "Close" unloads the scene without handing anything over.
  static std::string HeartScene() {
    const std::string w = "Window/";
    return R"({"objects": [{"name": "Window", "components": [{"type": "Canvas"}], "children": [
        {"name": "HeartNum", "components": [{"type": "Text"}]},
        {"name": "Comment", "components": [{"type": "Text"}]},
        {"name": "Face", "components": [{"type": "Image"}]},
        {"name": "Give", "components": [{"type": "Image"}, {"type": "Button"},
          {"type": "LikeButton", "fields": {"button": )" +
           Ref(w + "Give") + R"(, "heartNumText": )" + Ref(w + "HeartNum") + R"(, "comment": )" +
           Ref(w + "Comment") + R"(, "face": )" + Ref(w + "Face") +
           R"(}}]},
        {"name": "Close", "components": [{"type": "Image"}, {"type": "Button"},
                                         {"type": "UnloadSceneButton"}]}]}]})";
  }

  void SetUp() override {
    // Static game state outlives a single test, so it is reset here as well as in TearDown.
    GameModeBase::ResetStaticState();
    // The preferences file lies in the temporary directory, so tests neither see nor change each
    // other's values. The previous instance is kept to be put back in TearDown.
    previousPrefs_ = engine::Preferences::SetInstance(
        std::make_unique<engine::Preferences>(temp_.Path() / engine::Preferences::kFileName));
    // The callback captures this fixture and reads the frame from its world, so it must be taken
    // out before the fixture is destroyed. The type is copied into a string because a string_view
    // does not own its characters.
    previousSink_ = SimulationEvents::SetSink(
        [this](std::string_view type, const SimulationEvents::Fields& fields) {
          events_.push_back({world.GetTime().frameCount, std::string(type), fields});
        });
    storage_.emplace(std::make_shared<engine::DesktopStorage>(temp_.Path()));
    auto files = std::make_shared<engine::MemoryContentSource>();
    const std::string empty = R"({"objects": [{"name": "Empty"}]})";
    std::vector<engine::BuildEntry> list;
    // Adds the text and the build-list entry together, so each listed scene also has a file behind
    // its path.
    auto add = [&](const std::string& name, const std::string& path, const std::string& text) {
      files->Add(path, text);
      list.push_back({name, path});
    };
    add("MainMenu", "Scenes/MainMenu.scene.json", MenuScene());
    add("MainMenuUI_Heart", "Scenes/MainMenuUI_Heart.scene.json", HeartScene());
    add("MainMenuUI_Replay", "Scenes/MainMenuUI_Replay.scene.json", empty);
    add("Title", "Scenes/Title.scene.json", empty);
    add("Ending", "Scenes/Ending.scene.json", empty);
    // The same nine stages that MenuScene makes buttons for: two of story 0 and seven of story 2.
    for (const char* name :
         {"000000_Story", "000001_Puzzle", "000200_Story", "000201_Puzzle", "000202_Puzzle",
          "000203_Puzzle", "000204_Puzzle", "000205_Puzzle", "000206_Puzzle"}) {
      add(name, std::string("Scenes/Stage/") + name + ".scene.json", empty);
    }
    // The source and the component types have to be in place before a test loads the first scene,
    // which needs both.
    world.Service<engine::ContentLocator>().SetSource(files);
    RegisterGameComponents(world.Service<engine::ComponentRegistry>());
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
    ASSERT_TRUE(Scenes().SetBuildList(list).Ok());
    ResourceLoader::Create();
  }

  void TearDown() override {
    // Goes first because the sink points into this fixture. The world is a member and is destroyed
    // after TearDown, when events no longer arrive here.
    SimulationEvents::SetSink(std::move(previousSink_));
    engine::Preferences::SetInstance(std::move(previousPrefs_));
    storage_.reset();
    GameModeBase::ResetStaticState();
  }

  engine::SceneManager& Scenes() { return world.Service<engine::SceneManager>(); }
  engine::Preferences& Prefs() { return engine::Preferences::Instance(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  // False for an unknown scene and also for one that is still loading.
  bool IsLoaded(const std::string& name) {
    const engine::Scene* scene = Scenes().GetSceneByName(name);
    return scene && scene->IsLoaded();
  }

  // Opens the book and lets its routine run its first frame.
  GameModeMainMenu* OpenMenu() {
    // Events of an earlier opening are dropped, so counts in a test start from the latest
    // OpenMenu.
    events_.clear();
    Scenes().LoadSceneAsync("MainMenu", engine::LoadSceneMode::Single);
    Steps(2);
    return world.FindObjectOfType<GameModeMainMenu>();
  }
  StageButton* Button(const std::string& name) {
    engine::GameObject* object = world.Find(name);
    return object ? object->GetComponent<StageButton>() : nullptr;
  }
  engine::PageCurlBook* Book() {
    engine::GameObject* object = world.Find("BookPage");
    return object ? object->GetComponent<engine::PageCurlBook>() : nullptr;
  }
  // Returns copies in the order they were reported. A list taken earlier does not grow when more
  // events come in, so ask again after further steps.
  std::vector<Event> Events(const std::string& type) const {
    std::vector<Event> found;
    for (const Event& e : events_)
      if (e.type == type) found.push_back(e);
    return found;
  }

  // Declared first and so destroyed last: the directory still exists while the members below, the
  // world first of all, are destroyed.
  test::TempDirectory temp_{"menu"};
  std::optional<engine::ScopedStorage> storage_;
  std::unique_ptr<engine::Preferences> previousPrefs_;
  SimulationEvents::Sink previousSink_;
  std::vector<Event> events_;
  engine::World world;
};

}  // namespace game::menu_test
