/*
 * Boots the game's scenes at several screen sizes and checks, in screen pixels, that what a child
 * plays with is in view and not covered by UI. A test sets the screen size, boots a scene, steps
 * the world until it is ready, then projects the corners of rail cells and collider boxes through
 * the main camera into rects and compares them with the playable area and the UI rects. Puzzle
 * stages come from the build list, read while gtest collects its parameters; the other suites name
 * their scene themselves. The last two suites measure UI rects alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/ContentLocator.h"
#include "engine/math/Rect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/flow/GameModePrologue.h"
#include "game/foundation/LayerName.h"
#include "game/menu/StageButton.h"
#include "game/rail/MathUtility.h"
#include "game/rail/RailTilemap.h"
#include "support/ScreenFit.h"
#include "tests/app/PuzzleStagePlay.h"

namespace app::puzzle_test {
namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

using test::Around;
using test::ScreenRectOf;
using test::ScreenShape;
constexpr const auto& kShapes = test::kScreenShapes;

// One test parameter. Both members are held by value, so a case stays valid after the world that
// produced the scene name is gone.
struct FitCase {
  std::string scene;
  ScreenShape shape;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of FitCase;
// without it a failing case is printed as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.scene << " at " << c.shape.name; }

// Every puzzle stage of the build list.
std::vector<std::string> PuzzleStages() {
  // The list is needed while tests are being registered, before any fixture exists, so a throwaway
  // world loads it.
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(DefaultContentDir());
  auto& scenes = world.Service<engine::SceneManager>();
  std::vector<std::string> stages;
  // An unreadable build list gives no stages and so no cases, not an abort.
  if (!scenes.LoadBuildList("scenes.json")) return stages;
  for (int i = 0; i < scenes.SceneCountInBuildSettings(); ++i) {
    const engine::BuildEntry* entry = scenes.GetBuildEntry(i);
    // A null entry is skipped. A name like "000001_Puzzle" passes the search; "000000_Story" does
    // not, and gets its cases from PrologueCases.
    if (entry && entry->IsStage() && entry->name.find("Puzzle") != std::string::npos) {
      stages.push_back(entry->name);
    }
  }
  return stages;
}

// Every stage is paired with every shape: 3 stages and 4 shapes would make 12 cases, grouped by
// stage.
std::vector<FitCase> Cases() {
  std::vector<FitCase> cases;
  for (const std::string& scene : PuzzleStages()) {
    for (const ScreenShape& shape : kShapes) cases.push_back({scene, shape});
  }
  return cases;
}

// The bounds are inclusive: a rect that reaches exactly to the edge of the outer one is still
// inside, and crossing a single side is enough to fail.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.xMin() >= outer.xMin() && inner.xMax() <= outer.xMax() &&
         inner.yMin() >= outer.yMin() && inner.yMax() <= outer.yMax();
}

// Gives left, bottom, right, top with six decimals, so a rect from (1, 2) to (3, 4) reads
// "[1.000000, 2.000000 .. 3.000000, 4.000000]".
std::string Describe(const Rect& r) {
  return "[" + std::to_string(r.xMin()) + ", " + std::to_string(r.yMin()) + " .. " +
         std::to_string(r.xMax()) + ", " + std::to_string(r.yMax()) + "]";
}

// Something on the screen: what it is and the screen pixels it covers.
struct Shown {
  std::string what;
  Rect rect;
};

// Shared by the puzzle stage tests and, through inheritance, the prologue test. The helpers read
// the world as it stands at the call, so their rects hold for that frame and must be taken again
// after a Step.
class StageScreenFitTest : public PuzzleStagePlay, public testing::WithParamInterface<FitCase> {
 protected:
  void SetUp() override {
    // The size goes in before Boot, so the scene comes up with the tested screen already in place.
    world_.Service<engine::Screen>().SetSize(GetParam().shape.width, GetParam().shape.height);
    Boot(GetParam().scene);
  }

  // Projects world points to pixels, drops their depth and returns one axis-aligned rect around
  // them. The scene must have a main camera, so call it only after Boot.
  static Rect OnScreen(const std::vector<Vector3>& world) {
    const engine::Camera* camera = engine::Camera::Main();
    std::vector<Vector2> points;
    for (const Vector3& p : world) {
      const Vector3 s = camera->WorldToScreenPoint(p);
      points.push_back({s.x, s.y});
    }
    return Around(points);
  }

  // The ground square of every rail cell.
  std::vector<Shown> RailCells() {
    const auto* rail = world_.FindObjectOfType<game::RailTilemap>();
    const auto* map = world_.FindObjectOfType<engine::Tilemap>();
    std::vector<Shown> cells;
    if (!rail || !map) return cells;
    // The key is the cell's lower corner in the map's own space. Cell (2, 3) gives the corners (2,
    // 3), (3, 3), (2, 4) and (3, 4). All four are projected, because under a tilted or turned view
    // two opposite corners need not bound the square.
    for (const auto& [cell, param] : rail->RailParams()) {
      const Vector3 c{static_cast<float>(cell.x), static_cast<float>(cell.y), 0.0f};
      const Rect r = OnScreen({map->LocalToWorld(c), map->LocalToWorld(c + Vector3{1, 0, 0}),
                               map->LocalToWorld(c + Vector3{0, 1, 0}),
                               map->LocalToWorld(c + Vector3{1, 1, 0})});
      cells.push_back({"rail cell " + std::to_string(cell.x) + "," + std::to_string(cell.y), r});
    }
    return cells;
  }

  // What a finger can touch: train cars, road cars and the set pieces, by their boxes.
  std::vector<Shown> Touchables(bool carsOnly) {
    std::vector<Shown> shown;
    for (const engine::BoxCollider* box : world_.FindObjectsOfType<engine::BoxCollider>()) {
      const int layer = box->GetGameObject().Layer();
      const bool car = layer == game::LayerName::Train || layer == game::LayerName::Car;
      // Cars always pass, set pieces pass unless carsOnly is set, and other layers are dropped.
      // The start window test asks for cars only, so a set piece may lie under that window.
      if (!car && (carsOnly || layer != game::LayerName::Set)) continue;
      const engine::OrientedBox b = box->WorldBox();
      std::vector<Vector3> corners;
      // The eight corners are built in the box's own frame and then taken to world space, so a
      // turned box is measured as turned. Half extents (1, 0.5, 2) with signs (-1, 1, -1) give the
      // corner (-1, 0.5, -2).
      for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
          for (float z : {-1.0f, 1.0f}) {
            corners.push_back(b.ToWorldPoint(engine::Scale(b.halfExtents, Vector3{x, y, z})));
          }
        }
      }
      shown.push_back({box->GetGameObject().Name(), OnScreen(corners)});
    }
    return shown;
  }

  // Everything the child plays with: the rail cells and what a finger can touch.
  std::vector<Shown> Playables() {
    // A scene without a rail map yields just the touchables here, with no error, so a test that
    // needs both parts has to assert them separately.
    std::vector<Shown> all = RailCells();
    const std::vector<Shown> touchables = Touchables(false);
    all.insert(all.end(), touchables.begin(), touchables.end());
    return all;
  }

  std::vector<Shown> Buttons() {
    std::vector<Shown> shown;
    for (const engine::Button* button : world_.FindObjectsOfType<engine::Button>()) {
      if (const auto* rect = button->GetGameObject().GetComponent<engine::RectTransform>()) {
        shown.push_back({"button " + button->GetGameObject().Name(), ScreenRectOf(*rect)});
      }
    }
    return shown;
  }

  // The pictures of the start window.
  std::vector<Shown> StartWindow() {
    std::vector<Shown> shown;
    for (const engine::Image* image : world_.FindObjectsOfType<engine::Image>()) {
      const engine::Canvas* canvas = image->GetGameObject().GetComponentInParent<engine::Canvas>();
      // The root canvas decides, so a picture under a nested canvas of the window still counts.
      // Images outside a canvas are skipped.
      if (!canvas || canvas->RootCanvas().GetGameObject().Name() != "StageUI_Start") continue;
      if (const auto* rect = image->GetGameObject().GetComponent<engine::RectTransform>()) {
        shown.push_back({"start window " + image->GetGameObject().Name(), ScreenRectOf(*rect)});
      }
    }
    return shown;
  }

  // GetShowRect gives fractions of the screen, and this scales them to the pixels the other rects
  // use. A range of 0.1 to 0.9 across 1920 pixels would become 192 to 1728.
  Rect ShowRect() const {
    const Rect show = game::MathUtility::GetShowRect();
    const float w = static_cast<float>(GetParam().shape.width);
    const float h = static_cast<float>(GetParam().shape.height);
    return Rect::MinMaxRect(show.xMin() * w, show.yMin() * h, show.xMax() * w, show.yMax() * h);
  }
};

// The stage is designed for 16:9; its camera fits any screen so that the whole layout is
// in the playable part of it, on every screen the same.
TEST_P(StageScreenFitTest, EveryRailCarAndSetPieceIsInView) {
  // The rects are a snapshot, so they are taken only once the stage is ready.
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  const auto* rail = world_.FindObjectOfType<game::RailTilemap>();
  ASSERT_NE(rail, nullptr);
  // An expectation, not an assertion, so the positions below are still checked and reported when
  // this fails.
  EXPECT_TRUE(rail->OutsideTiles().empty()) << rail->OutsideTiles().size() << " cells shut";
  const Rect show = ShowRect();
  std::vector<Shown> all = RailCells();
  // Rails and touchables are asserted one by one; in a merged list one kind could be missing and
  // the loop below would still pass.
  ASSERT_FALSE(all.empty());
  const std::vector<Shown> touchables = Touchables(false);
  ASSERT_FALSE(touchables.empty());
  all.insert(all.end(), touchables.begin(), touchables.end());
  for (const Shown& s : all) EXPECT_TRUE(Inside(s.rect, show)) << s.what << " " << Describe(s.rect);
}

// A tap on a car (or anywhere it may be driven) must reach the car, never a button.
TEST_P(StageScreenFitTest, NoRailCarOrSetPieceLiesUnderAButton) {
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  const std::vector<Shown> buttons = Buttons();
  ASSERT_FALSE(buttons.empty());
  const std::vector<Shown> all = Playables();
  for (const Shown& button : buttons) {
    for (const Shown& s : all) {
      // Rects are compared, not outlines, so a slanted piece can fail here although its drawn
      // shape clears the button.
      EXPECT_FALSE(s.rect.Overlaps(button.rect)) << s.what << " " << Describe(s.rect) << " under "
                                                 << button.what << " " << Describe(button.rect);
    }
  }
}

// Every frame the start window is up, as it pops up, stays and goes.
TEST_P(StageScreenFitTest, TheStartWindowHidesNoCar) {
  // Waits for the window and not for ReadyToPlay, since the check has to start while the window is
  // still popping up.
  ASSERT_TRUE(StepUntil([this] { return IsLoaded("StageUI_Start"); }, 60));
  int frames = 0;
  // The cap of 300 frames keeps a window that stays open from hanging the test; the check after
  // the loop tells the two endings apart.
  for (; IsLoaded("StageUI_Start") && frames < 10 * 30; ++frames) {
    const std::vector<Shown> window = StartWindow();
    ASSERT_FALSE(window.empty());
    for (const Shown& picture : window) {
      for (const Shown& car : Touchables(true)) {
        // Stops at the first overlap, as going on could repeat the same message for hundreds of
        // frames.
        ASSERT_FALSE(car.rect.Overlaps(picture.rect))
            << "frame " << frames << ": " << car.what << " " << Describe(car.rect) << " under "
            << picture.what << " " << Describe(picture.rect);
      }
    }
    // Steps only after both sets of rects are compared, so cars and pictures always belong to the
    // same frame.
    Step();
  }
  // At 30 frames or fewer this fails: the window must have been up long enough for the loop to
  // have really watched it.
  EXPECT_GT(frames, 30);
  EXPECT_FALSE(IsLoaded("StageUI_Start"));
}

INSTANTIATE_TEST_SUITE_P(Shipped, StageScreenFitTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<FitCase>& info) {
                           // The first six characters of the scene name identify the stage, so
                           // "000001_Puzzle" becomes "Stage000001_" plus the shape name. gtest
                           // needs unique names, so two stages must not share those six
                           // characters.
                           return "Stage" + info.param.scene.substr(0, 6) + "_" +
                                  info.param.shape.name;
                         });

// The prologue is played too: while it waits for the child, the engine, the car and the
// rails it may drive on are in view, and none lies under a button or the narration.
class PrologueScreenFitTest : public StageScreenFitTest {
 protected:
  // The checks run in this order so that neither the UI system nor its panel is used before it
  // exists. An inactive panel means that the fade is over.
  bool FadedIn() {
    const game::UISystem* ui = game::UISystem::Get();
    return IsLoaded("StageUI") && ui && ui->FadePanel() && !ui->FadePanel()->ActiveSelf();
  }
  // ASSERT_NE cannot be used in a function that returns a value, so a missing panel is recorded as
  // a failure and an empty rect is returned instead of following a null pointer.
  Shown Narration() {
    const engine::GameObject* panel = world_.Find("Narration");
    EXPECT_NE(panel, nullptr);
    const auto* rect = panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
    return {"the narration", rect ? ScreenRectOf(*rect) : Rect()};
  }
};

TEST_P(PrologueScreenFitTest, WhileTheChildPlaysEverythingPlayableIsInViewAndUncovered) {
  ASSERT_TRUE(StepUntil([this] { return FadedIn(); }, 120));
  auto* mode = world_.FindObjectOfType<game::GameModePrologue>();
  ASSERT_NE(mode, nullptr);
  mode->WaitMainCharacterMove(100.0f);  // as the timeline does when it stops for the child
  // The world runs one frame after the call, so what is measured below is the state while the mode
  // waits.
  Step();
  ASSERT_NE(world_.Find("Collision"), nullptr);
  const Rect show = ShowRect();
  ASSERT_FALSE(RailCells().empty());
  ASSERT_FALSE(Touchables(false).empty());
  const std::vector<Shown> all = Playables();
  std::vector<Shown> covers = Buttons();
  // Checked before the narration is added, because afterwards the list could not be empty even
  // with no buttons at all.
  ASSERT_FALSE(covers.empty());
  covers.push_back(Narration());
  for (const Shown& s : all) {
    EXPECT_TRUE(Inside(s.rect, show)) << s.what << " " << Describe(s.rect);
    for (const Shown& cover : covers) {
      EXPECT_FALSE(s.rect.Overlaps(cover.rect)) << s.what << " " << Describe(s.rect) << " under "
                                                << cover.what << " " << Describe(cover.rect);
    }
  }
}

// The scene is named here and not looked up in the build list, so these cases exist even when that
// list cannot be read.
std::vector<FitCase> PrologueCases() {
  std::vector<FitCase> cases;
  for (const ScreenShape& shape : kShapes) cases.push_back({"000000_Story", shape});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Shipped, PrologueScreenFitTest, testing::ValuesIn(PrologueCases()),
                         [](const testing::TestParamInfo<FitCase>& info) {
                           return std::string("Prologue_") + info.param.shape.name;
                         });

// The name also becomes part of the gtest name, so it may hold only letters, digits and
// underscores, and must be unique in its suite.
struct WindowSize {
  const char* name;
  int width;
  int height;
};

void PrintTo(const WindowSize& c, std::ostream* os) { *os << c.name; }

// Has no SetUp of its own: the test must set both the display and the window size before it calls
// Boot.
class MenuButtonInAWindowTest : public PuzzleStagePlay,
                                public testing::WithParamInterface<WindowSize> {};

// On a 1920 x 1080 monitor, a window of any size shows "もどる" in its own top left corner.
TEST_P(MenuButtonInAWindowTest, SitsInTheWindowsTopLeftCorner) {
  const WindowSize& size = GetParam();
  engine::Screen& screen = world_.Service<engine::Screen>();
  screen.SetDisplaySize(1920, 1080);
  screen.SetSize(size.width, size.height);
  Boot("000001_Puzzle");
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  const engine::GameObject* button = world_.Find("MenuButton");
  ASSERT_NE(button, nullptr);
  const auto* rect = button->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  const Rect r = ScreenRectOf(*rect);
  const float w = static_cast<float>(size.width);
  const float h = static_cast<float>(size.height);
  // Inside the window, near its left and top edges.
  EXPECT_GE(r.xMin(), 0.0f) << Describe(r);
  // Screen y grows upwards, so the top edge is yMax. For the 1280 x 720 window the left edge must
  // lie from 0 to below 51.2 and the top above 676.8 up to 720, with the right edge below 320 and
  // the bottom above 540.
  EXPECT_LE(r.yMax(), h) << Describe(r);
  EXPECT_LT(r.xMin(), 0.04f * w) << Describe(r);
  EXPECT_GT(r.yMax(), 0.94f * h) << Describe(r);
  EXPECT_LT(r.xMax(), 0.25f * w) << Describe(r);
  EXPECT_GT(r.yMin(), 0.75f * h) << Describe(r);
}

// Three windows are 16:9 at different scales; the tall one also changes the aspect ratio.
INSTANTIATE_TEST_SUITE_P(Windows, MenuButtonInAWindowTest,
                         testing::Values(WindowSize{"Small960x540", 960, 540},
                                         WindowSize{"Default1280x720", 1280, 720},
                                         WindowSize{"AsTheMonitor1920x1080", 1920, 1080},
                                         WindowSize{"Tall1000x900", 1000, 900}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace app::puzzle_test

namespace app::puzzle_test {
namespace {

// A screen in pixels plus its density, which is needed to turn a finger's width in millimetres
// into pixels.
struct PhoneShape {
  const char* name;
  int width;
  int height;
  float dpi;
};

void PrintTo(const PhoneShape& c, std::ostream* os) { *os << c.name; }

class PictureBookScreenTest : public PuzzleStagePlay,
                              public testing::WithParamInterface<PhoneShape> {};

// A small child's fingertip is about 10 mm wide: every stage button is at least that on
// the densest screens, and the book with its tabs is whole on every screen shape.
TEST_P(PictureBookScreenTest, StageButtonsFitAFingerAndTheBookFitsTheScreen) {
  const PhoneShape& shape = GetParam();
  engine::Screen& screen = world_.Service<engine::Screen>();
  screen.SetSize(shape.width, shape.height);
  screen.SetDpi(shape.dpi);
  Boot("MainMenu");
  // A fixed number of frames, not a condition; the button count below catches a book that is not
  // there by then.
  for (int i = 0; i < 40; ++i) Step();
  // An inch is 25.4 mm, so 326 dpi asks for about 128 pixels, 264 dpi for 104 and 476 dpi for 187.
  const float tenMillimetres = 10.0f / 25.4f * shape.dpi;
  int buttons = 0;
  for (const auto* button : world_.FindObjectsOfType<game::StageButton>()) {
    const Rect r = ScreenRectOf(*button->GetGameObject().GetComponent<engine::RectTransform>());
    // The shorter side counts, so a wide but flat button fails.
    EXPECT_GE(std::min(r.width, r.height), tenMillimetres)
        << button->GetGameObject().Name() << " " << Describe(r);
    ++buttons;
  }
  // Keeps the loop above from passing with no buttons found. A change to the number of buttons on
  // this spread has to be made here too.
  EXPECT_EQ(buttons, 8);  // story 0's spread
  // The limit is the full screen, not the show rect that the stage tests use.
  const Rect whole =
      Rect::MinMaxRect(0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height));
  for (const char* name : {"BookPage", "PuzzleButtonL", "PictureBookButtonS"}) {
    const engine::GameObject* object = world_.Find(name);
    ASSERT_NE(object, nullptr) << name;
    const Rect r = ScreenRectOf(*object->GetComponent<engine::RectTransform>());
    EXPECT_TRUE(Inside(r, whole)) << name << " " << Describe(r);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PictureBookScreenTest,
                         testing::Values(PhoneShape{"Phone16x9", 1334, 750, 326.0f},
                                         PhoneShape{"Tablet4x3", 2048, 1536, 264.0f},
                                         PhoneShape{"Phone19_5x9", 2340, 1080, 476.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::puzzle_test
