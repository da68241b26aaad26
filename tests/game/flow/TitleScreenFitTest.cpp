/*
 * Boots the title once for each pairing of a view and a screen shape, then measures the laid-out
 * widgets. A menu or gate is switched on inside the title scene, while a window is loaded over it
 * as a scene of its own, and only widgets of the scene in question are measured. Buttons are
 * compared in screen pixels against the screen edges, a minimum size and each other; texts are
 * compared with the height of their own boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/math/Rect.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/TextGraphic.h"
#include "game/flow/GameModeTitle.h"
#include "game/story/TextData.h"
#include "support/ScreenFit.h"
#include "tests/game/flow/BootFlowFixture.h"

namespace game {
namespace {

using engine::Rect;

using ::test::ScreenRectOf;
using ::test::ScreenShape;

// What the title shows: the title itself, its menu, its gate, and each window over it.
constexpr std::array<const char*, 8> kViews{"Title",
                                            "Option",
                                            "ChildLock",
                                            GameModeTitle::kTermsScene,
                                            GameModeTitle::kPrivacyScene,
                                            GameModeTitle::kCommercialCodeScene,
                                            GameModeTitle::kDataDeleteScene,
                                            GameModeTitle::kNewStoryScene};

struct FitCase {
  const char* view;
  ScreenShape shape;
};

// googletest finds this overload by argument lookup and uses it to print the parameter when a case
// fails.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.view << " at " << c.shape.name; }

// Half a pixel of shared edge does not count. With a spanning 0 to 100, b starting at 99.6 is
// apart from it and b starting at 99 overlaps, provided they also meet on the other axis.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f &&
         b.y < a.yMax() - 0.5f;
}

class TitleScreenFitTest : public test::BootFlowFixture,
                           public testing::WithParamInterface<FitCase> {};

// Every button lies whole on the screen, is big enough for a finger, and no button covers
// another; every text fits its box.
TEST_P(TitleScreenFitTest, ButtonsAreBigAndApartAndTextsFitTheirBoxes) {
  const ScreenShape shape = GetParam().shape;
  const std::string view = GetParam().view;
  // Set before the boot, so that the title is laid out for this shape from the start.
  world.Service<engine::Screen>().SetSize(shape.width, shape.height);
  Prefs().SetInt("Agreement", 1);
  Boot("Title");
  // Waits for the texts as well as the scene, because the text check below skips empty texts and
  // would otherwise have little to measure.
  ASSERT_TRUE(StepUntil([this] { return IsActiveScene("Title") && TextData::Get()->IsSetuped(); }));
  Steps(40);
  // Name of the scene whose widgets are measured. It stays "Title" for the menu and the gate,
  // which are objects in that scene.
  std::string scene = "Title";
  if (view == "Option" || view == "ChildLock") {
    Object("TitleUI/" + view)->SetActive(true);
  } else if (view != "Title") {
    scene = view;
    Scenes().LoadSceneAsync(view, engine::LoadSceneMode::Additive);
    ASSERT_TRUE(StepUntil([&] { return IsLoaded(view); }));
  }
  Steps(3);
  // Brings the rectangles up to date after the last step, before they are read.
  world.Service<engine::EventSystem>().UpdateLayout();

  // A button's shorter side must reach 8% of the screen's shorter side, for example 57.6 pixels on
  // a 1280 by 720 screen.
  const float minSide = 0.08f * static_cast<float>(std::min(shape.width, shape.height));
  std::vector<std::pair<std::string, Rect>> buttons;
  for (engine::Button* button : world.FindObjectsOfType<engine::Button>()) {
    if (!button->GetGameObject().ActiveInHierarchy()) continue;
    const std::string name = button->GetGameObject().Name();
    // The title stays loaded beneath an additive window, so its buttons are told apart by scene
    // name.
    if (name == "TouchPanel" || button->GetGameObject().GetScene().Name() != scene) continue;
    // The gate and the menu lie over the title's own buttons, which they cover on purpose.
    if (view == "Option" &&
        button->GetGameObject().GetTransform().Parent()->GetGameObject().Name() != "Panel" &&
        name != "OptionButton")
      continue;
    // From here on, the Option view has only the direct children of "Panel" and the option button
    // itself.
    const Rect r = ScreenRectOf(*button->GetGameObject().GetComponent<engine::RectTransform>());
    EXPECT_GE(r.x, -0.5f) << name;
    EXPECT_GE(r.y, -0.5f) << name;
    EXPECT_LE(r.xMax(), shape.width + 0.5f) << name;
    EXPECT_LE(r.yMax(), shape.height + 0.5f) << name;
    EXPECT_GE(std::min(r.width, r.height), minSide) << name;
    buttons.emplace_back(name, r);
  }
  // The notice closes at a tap anywhere; everything else has its buttons.
  EXPECT_EQ(buttons.empty(), view == GameModeTitle::kNewStoryScene);
  // Starting j after i compares each pair once and no button with itself.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    for (std::size_t j = i + 1; j < buttons.size(); ++j) {
      // Only the overlaps of the option button are excused here; its place and size were checked
      // above.
      if (view == "ChildLock" &&
          (buttons[i].first == "OptionButton" || buttons[j].first == "OptionButton"))
        continue;
      EXPECT_FALSE(Overlap(buttons[i].second, buttons[j].second))
          << buttons[i].first << " and " << buttons[j].first;
    }
  }
  // The panel is not in the button list, so the pairwise loop can't notice the option button lying
  // on its frame.
  if (view == "Option") {
    const Rect panel =
        ScreenRectOf(*Object("TitleUI/Option/Panel")->GetComponent<engine::RectTransform>());
    const Rect button = ScreenRectOf(
        *Object("TitleUI/SafeArea/OptionButton")->GetComponent<engine::RectTransform>());
    EXPECT_FALSE(Overlap(panel, button)) << "the option button covers the menu";
  }
  for (engine::TextGraphic* text : world.FindObjectsOfType<engine::TextGraphic>()) {
    if (text->GetGameObject().GetScene().Name() != scene || text->GetText().empty()) continue;
    const auto* rect = text->GetRectTransform();
    if (!rect) continue;
    // Compares heights only, in the text's own units and not in screen pixels.
    EXPECT_LE(text->PreferredSize().y, rect->GetRect().height + 0.5f)
        << text->GetGameObject().Name() << " \"" << text->PlainText() << "\"";
  }
}

std::vector<FitCase> AllCases() {
  std::vector<FitCase> cases;
  for (const char* view : kViews) {
    for (const ScreenShape& shape : ::test::kScreenShapes) cases.push_back({view, shape});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, TitleScreenFitTest, testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           // googletest requires unique names made of letters, digits and
                           // underscores, so view and shape names have to keep to those.
                           return std::string(info.param.view) + "_" + info.param.shape.name;
                         });

}  // namespace
}  // namespace game
