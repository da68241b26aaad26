/*
 * Plays each narrated story stage from its first line to the scene change, at every screen shape,
 * and checks the picture at each stop. Scenes are chosen by searching their files for the story
 * game mode. At a stop the animator is off, so cars and props stand still while their boxes are
 * projected to screen rects and compared with the playable area, the buttons and the narration.
 * The test then checks how the text wraps and taps to start the next piece, so every pass of its
 * loop depends on the one before.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/ContentLocator.h"
#include "engine/math/Rect.h"
#include "engine/ui/Button.h"
#include "engine/ui/LineBreaking.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "game/flow/GameModeStory.h"
#include "game/flow/SceneChange.h"
#include "game/rail/MathUtility.h"
#include "game/scenery/StoryProp.h"
#include "game/trains/CarLook.h"
#include "support/FileText.h"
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

// One stage at one screen shape, held by value so that it outlives the world that read the build
// list.
struct StoryFitCase {
  std::string scene;
  ScreenShape shape;
};

void PrintTo(const StoryFitCase& c, std::ostream* os) { *os << c.scene << " at " << c.shape.name; }

// Every stage of the build list that a GameModeStory narrates, at every screen shape.
std::vector<StoryFitCase> Cases() {
  // Used only to read the build list while gtest collects its parameters, before a fixture has a
  // world.
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(DefaultContentDir());
  auto& scenes = world.Service<engine::SceneManager>();
  std::vector<StoryFitCase> cases;
  if (!scenes.LoadBuildList("scenes.json")) return cases;
  for (int i = 0; i < scenes.SceneCountInBuildSettings(); ++i) {
    const engine::BuildEntry* entry = scenes.GetBuildEntry(i);
    if (!entry || !entry->IsStage()) continue;
    // The entry does not say which game mode a stage uses, so the scene file itself is searched.
    // The quotes are part of the search, so a longer name that merely starts with GameModeStory
    // does not match.
    const std::string text =
        test::FileText(std::filesystem::path(DefaultContentDir()) / entry->path);
    if (text.find("\"GameModeStory\"") == std::string::npos) continue;
    for (const ScreenShape& shape : test::kScreenShapes) cases.push_back({entry->name, shape});
  }
  return cases;
}

// The unnamed namespace keeps this and the helpers below local to this file, so another test file
// in app::puzzle_test can define the same names without a clash.
std::string Describe(const Rect& r) {
  return "[" + std::to_string(r.xMin()) + ", " + std::to_string(r.yMin()) + " .. " +
         std::to_string(r.xMax()) + ", " + std::to_string(r.yMax()) + "]";
}

// Touching the edge of the outer rect still counts as inside.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.xMin() >= outer.xMin() && inner.xMax() <= outer.xMax() &&
         inner.yMin() >= outer.yMin() && inner.yMax() <= outer.yMax();
}

struct Shown {
  std::string what;
  Rect rect;
};

// The test is one long playthrough; the helpers only measure the current frame, so Pieces and
// Covers have to be called again at each stop.
class StoryStageScreenFitTest : public PuzzleStagePlay,
                                public testing::WithParamInterface<StoryFitCase> {
 protected:
  void SetUp() override {
    // Set before Boot, so the scene comes up at the tested size.
    world_.Service<engine::Screen>().SetSize(GetParam().shape.width, GetParam().shape.height);
    Boot(GetParam().scene);
  }

  // Scales the show rect from fractions of the screen to pixels, the unit of the rects it is
  // compared with.
  Rect ShowRect() const {
    const Rect show = game::MathUtility::GetShowRect();
    const float w = static_cast<float>(GetParam().shape.width);
    const float h = static_cast<float>(GetParam().shape.height);
    return Rect::MinMaxRect(show.xMin() * w, show.yMin() * h, show.xMax() * w, show.yMax() * h);
  }

  // The screen an object's box covers: `half` across its own x and z, from its foot up to
  // `height`, through its transform.
  static Rect Footprint(const engine::Transform& t, float halfX, float halfZ, float height) {
    // Projects eight corners in the object's own space, so its turn and scale count. Height starts
    // at 0 because the origin is at the foot: halfX 0.5, halfZ 0.3 and height 0.2 give x of -0.5
    // or 0.5, z of -0.3 or 0.3 and y of 0 or 0.2. Needs a main camera.
    std::vector<Vector2> points;
    for (float x : {-halfX, halfX}) {
      for (float z : {-halfZ, halfZ}) {
        for (float y : {0.0f, height}) {
          const Vector3 s = engine::Camera::Main()->WorldToScreenPoint(t.TransformPoint({x, y, z}));
          points.push_back({s.x, s.y});
        }
      }
    }
    return Around(points);
  }

  // The cars and props of the picture as they stand now.
  std::vector<Shown> Pieces() {
    std::vector<Shown> shown;
    for (const game::CarLook* look : world_.FindObjectsOfType<game::CarLook>()) {
      // The look stores full lengths while Footprint wants half of them across: a size of (2, 1,
      // 4) passes 1, 2 and a height of 1.
      const Vector3 size = look->size;
      shown.push_back({look->GetGameObject().Name(),
                       Footprint(look->GetTransform(), size.x * 0.5f, size.z * 0.5f, size.y)});
    }
    for (const game::StoryProp* prop : world_.FindObjectsOfType<game::StoryProp>()) {
      const float s = prop->size;
      Rect r;
      // The factors give each kind's extent relative to its size; a ship of size 2 reaches 1.4
      // along x and 0.6 along z to either side and is 1.2 high. A new kind needs its own case, or
      // its rect stays at the default and its real extent goes unchecked.
      switch (prop->kind) {
        case game::StoryProp::Kind::Sun:  // the face and its rays
          r = Footprint(prop->GetTransform(), 0.8f * s, 0.8f * s, 0.3f * s);
          break;
        case game::StoryProp::Kind::Cloud:
          r = Footprint(prop->GetTransform(), 0.5f * s, 0.3f * s, 0.3f * s);
          break;
        case game::StoryProp::Kind::Flag:
          r = Footprint(prop->GetTransform(), 0.5f * s, 0.5f * s, 1.4f * s);
          break;
        case game::StoryProp::Kind::Star:  // with its glow
          r = Footprint(prop->GetTransform(), 0.75f * s, 0.75f * s, 0.1f * s);
          break;
        case game::StoryProp::Kind::Snow:
        case game::StoryProp::Kind::Leaf:
          r = Footprint(prop->GetTransform(), 0.6f * s, 0.6f * s, 0.1f * s);
          break;
        case game::StoryProp::Kind::Acorn:
          r = Footprint(prop->GetTransform(), 0.4f * s, 0.4f * s, 1.0f * s);
          break;
        case game::StoryProp::Kind::Bird:
          r = Footprint(prop->GetTransform(), 0.5f * s, 0.5f * s, 0.3f * s);
          break;
        case game::StoryProp::Kind::Ship:
          r = Footprint(prop->GetTransform(), 0.7f * s, 0.3f * s, 0.6f * s);
          break;
        case game::StoryProp::Kind::Bridge:  // its railings either side of the track
          // Only the length follows the size; the half width across the track and the height are
          // fixed.
          r = Footprint(prop->GetTransform(), 0.5f * s, 0.7f, 0.5f);
          break;
        case game::StoryProp::Kind::Fish:
          r = Footprint(prop->GetTransform(), 0.5f * s, 0.3f * s, 0.2f * s);
          break;
      }
      shown.push_back({prop->GetGameObject().Name(), r});
    }
    return shown;
  }

  // What lies over the picture: the buttons and the narration.
  std::vector<Shown> Covers() {
    std::vector<Shown> shown;
    for (const engine::Button* button : world_.FindObjectsOfType<engine::Button>()) {
      if (const auto* rect = button->GetGameObject().GetComponent<engine::RectTransform>()) {
        shown.push_back({"button " + button->GetGameObject().Name(), ScreenRectOf(*rect)});
      }
    }
    // A missing panel just means one cover fewer here; the test asserts the panel itself later in
    // each pass.
    if (const engine::GameObject* panel = world_.Find("Narration")) {
      shown.push_back(
          {"the narration", ScreenRectOf(*panel->GetComponent<engine::RectTransform>())});
    }
    return shown;
  }
};

// At every stop of the picture (each line is read over one) every car and prop is wholly
// in the playable part of the screen and none lies under a button or the narration.
TEST_P(StoryStageScreenFitTest, EveryStopOfThePictureIsInViewAndUncovered) {
  // Waits until the fade panel is inactive; the null checks cover the frames before the UI exists.
  ASSERT_TRUE(StepUntil(
      [this] {
        const game::UISystem* ui = game::UISystem::Get();
        return IsLoaded("StageUI") && ui && ui->FadePanel() && !ui->FadePanel()->ActiveSelf();
      },
      120));
  auto* mode = world_.FindObjectOfType<game::GameModeStory>();
  ASSERT_NE(mode, nullptr);
  const engine::GameObject* picture = world_.Find("Picture");
  ASSERT_NE(picture, nullptr);
  const auto* animator = picture->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  const Rect show = ShowRect();
  // The point for the taps, a little off the vertical centre: (960, 626.4) on a 1920 x 1080
  // screen.
  const Vector2 middle{0.5f * static_cast<float>(GetParam().shape.width),
                       0.58f * static_cast<float>(GetParam().shape.height)};
  int stops = 0;
  // Has no end condition because the number of lines differs by stage. It ends at the scene change
  // below or at a failed assertion.
  for (int line = 0;; ++line) {
    // Held still at the end of this line's piece.
    ASSERT_TRUE(StepUntil([&] { return mode->LineIndex() == line && !animator->IsEnabled(); }, 200))
        << "line " << line;
    ++stops;
    const std::vector<Shown> covers = Covers();
    ASSERT_GE(covers.size(), 2u);
    for (const Shown& piece : Pieces()) {
      // Lasts to the end of this pass, so both checks below report the line and the piece.
      SCOPED_TRACE("line " + std::to_string(line) + ": " + piece.what);
      EXPECT_TRUE(Inside(piece.rect, show)) << Describe(piece.rect) << " not in " << Describe(show);
      for (const Shown& cover : covers) {
        EXPECT_FALSE(piece.rect.Overlaps(cover.rect))
            << Describe(piece.rect) << " under " << cover.what << " " << Describe(cover.rect);
      }
    }
    // The line fits the narration in two lines at most, broken between words.
    const engine::GameObject* narration = world_.Find("Narration");
    ASSERT_NE(narration, nullptr);
    const auto* text = narration->GetComponentInChildren<engine::TextGraphic>();
    ASSERT_NE(text, nullptr);
    const auto& rows = text->Lines();
    EXPECT_LE(rows.size(), 2u) << "line " << line << " \"" << text->PlainText() << "\"";
    // The last row is left out because its end is not a wrap. Writing k + 1 on the left also
    // avoids the unsigned wrap-around of size() - 1 when there are no rows; with two rows only k =
    // 0 is checked.
    for (size_t k = 0; k + 1 < rows.size(); ++k) {
      const char32_t last =
          text->Characters()[static_cast<size_t>(rows[k].lastCharacterIndex)].character;
      EXPECT_TRUE(engine::line_breaking::IsSpace(last))
          << "line " << line << " \"" << text->PlainText() << "\" wraps inside a word";
    }
    // On to the next line: a tap shows the rest of the line, the next one moves on.
    for (int taps = 0; taps < 3 && !animator->IsEnabled(); ++taps) {
      Tap(middle);
      Step();
    }
    ASSERT_TRUE(animator->IsEnabled()) << "the taps did not move on from line " << line;
    // Gives a scene change started by the last tap two frames to show. If it were missed, the loop
    // would wait for a line that does not exist and fail.
    Step();
    Step();
    if (game::IsSceneChangeUnderWay(Scenes())) break;
  }
  // A picture that ends after its first line fails, as it would have checked only one stop.
  EXPECT_GE(stops, 2);
}

INSTANTIATE_TEST_SUITE_P(Shipped, StoryStageScreenFitTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<StoryFitCase>& info) {
                           // Uses the first six characters of the scene name, which must therefore
                           // differ between stages to keep the gtest names unique.
                           return "Stage" + info.param.scene.substr(0, 6) + "_" +
                                  info.param.shape.name;
                         });

}  // namespace
}  // namespace app::puzzle_test
