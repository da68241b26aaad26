/*
 * Runs the same tests over both ruby components, RubyText on a Text and RubyTextPro on a RichText,
 * through their shared base RubyTextBase. A Variant supplies functions that build the component
 * and the number of steps its rubies need, so the test bodies name no concrete kind. The tests
 * follow a ruby's life: made after Restructur, replaced by a second one, or dropped when the
 * component is destroyed before or after it arrives. The last test covers the forms that look
 * their text up by id.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "game/devtools/SimulationEvents.h"
#include "game/story/RubyText.h"
#include "game/story/RubyTextData.h"
#include "game/story/RubyTextPro.h"
#include "game/story/RubyTextProData.h"
#include "tests/game/story/RubyTestScene.h"

namespace game {
namespace {

using test::RubyTestScene;

// One of the two ruby components on a new text object of its kind, as it is in the
// scenes, or its text-id form.
struct Variant {
  std::string name;
  std::function<RubyTextBase&(RubyTestScene&, const std::string& text)> make;
  std::function<RubyTextBase&(RubyTestScene&, const std::string& id)> makeFromTable;
  // 1 for Basic and 2 for Rich; one step fewer is the last moment at which the rubies are still
  // due.
  int framesToRubies;  // after Restructur between frames
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

template <class TextKind, class Ruby>
Ruby& Make(RubyTestScene& scene, const std::string& text) {
  // The type of the call depends on TextKind, so the template keyword tells the compiler that the
  // next < opens an argument list.
  return scene.AddText<TextKind>("Label", text).template AddComponent<Ruby>();
}

// Asks for the common base TextGraphic, so it finds a Text as well as a RichText.
const engine::TextGraphic& BaseOf(const RubyTextBase& ruby) {
  return *ruby.GetGameObject().GetComponent<engine::TextGraphic>();
}

std::string ReadingOf(const RubyData& data) {
  return data.ruby->GetComponent<engine::TextGraphic>()->GetText();
}

class RubyTextVariantTest : public ::testing::TestWithParam<Variant> {
 protected:
  RubyTestScene scene;
};

TEST_P(RubyTextVariantTest, ShowsTheTextWithoutMarkupAndEachReadingOverItsBase) {
  RubyTextBase& ruby = GetParam().make(scene, "");
  ruby.Restructur("[駅:えき]に[行:い]く");
  EXPECT_EQ(BaseOf(ruby).PlainText(), "駅に行く");
  scene.Steps(GetParam().framesToRubies);
  ASSERT_EQ(ruby.Rubies().size(), 2u);
  const auto& characters = BaseOf(ruby).Characters();
  const int expected[][2] = {{0, 0}, {2, 2}};
  const char* readings[] = {"えき", "い"};
  for (std::size_t i = 0; i < 2; ++i) {
    const RubyData& data = ruby.Rubies()[i];
    EXPECT_EQ(data.num1, expected[i][0]);
    EXPECT_EQ(data.num2, expected[i][1]);
    EXPECT_EQ(ReadingOf(data), readings[i]);
    ASSERT_TRUE(data.ruby->ActiveInHierarchy());
    EXPECT_EQ(data.ruby->GetTransform().ParentObject(), &ruby.GetGameObject());
    const auto& base = characters[static_cast<std::size_t>(data.num1)];
    const engine::Vector3 at = data.ruby->GetTransform().LocalPosition();
    EXPECT_NEAR(at.x, (base.topLeft.x + base.topRight.x) / 2.0f, 1e-3f);
    // The kinds use different offsets, 36 and 30.8 above the middle of a box 40 high, so a range
    // is checked: 16 and 10.8 above its top both fit.
    EXPECT_GT(at.y, base.topLeft.y);  // above the base's box
    EXPECT_LT(at.y, base.topLeft.y + RubyTestScene::kFontSize);
  }
}

TEST_P(RubyTextVariantTest, ATextWithoutCompleteGroupsIsShownUnchangedWithoutRubies) {
  RubyTextBase& ruby = GetParam().make(scene, "");
  ruby.Restructur("[えき]に いく");
  EXPECT_EQ(BaseOf(ruby).PlainText(), "[えき]に いく");
  // More steps than either kind needs, so a late ruby would be seen.
  scene.Steps(3);
  EXPECT_TRUE(ruby.Rubies().empty());
  EXPECT_TRUE(scene.RubyObjects().empty());
}

TEST_P(RubyTextVariantTest, ASecondRestructurRemovesTheFirstRubiesBeforeTheNewOnesArrive) {
  RubyTextBase& ruby = GetParam().make(scene, "");
  ruby.Restructur("[駅:えき]に[行:い]く");
  scene.Steps(GetParam().framesToRubies);
  ASSERT_EQ(ruby.Rubies().size(), 2u);
  // A Ref turns false once its object is destroyed, which a plain pointer could not tell; the
  // check after the steps relies on it.
  std::vector<engine::Ref<engine::GameObject>> first;
  for (const RubyData& data : ruby.Rubies()) first.push_back(data.ruby);

  ruby.Restructur("[森:もり]へ");
  // A loaded template may bring the new ruby at once; none of the old ones stays.
  EXPECT_LE(ruby.Rubies().size(), 1u);
  for (const auto& old : first) {
    EXPECT_FALSE(old->ActiveInHierarchy());
    for (const RubyData& data : ruby.Rubies()) EXPECT_NE(data.ruby.Get(), old.Get());
  }
  scene.Steps(GetParam().framesToRubies);
  for (const auto& old : first) EXPECT_FALSE(old);
  ASSERT_EQ(ruby.Rubies().size(), 1u);
  EXPECT_EQ(ReadingOf(ruby.Rubies()[0]), "もり");
  EXPECT_EQ(scene.RubyObjects().size(), 1u);
}

TEST_P(RubyTextVariantTest, RubiesOfATextReplacedBeforeTheyArriveNeverShow) {
  RubyTextBase& ruby = GetParam().make(scene, "");
  ruby.Restructur("[駅:えき]に[行:い]く");
  // Zero steps for Basic and one for Rich, so the second Restructur comes while the first rubies
  // are still on their way.
  scene.Steps(GetParam().framesToRubies - 1);
  ruby.Restructur("[森:もり]へ");
  scene.Steps(GetParam().framesToRubies + 1);
  ASSERT_EQ(ruby.Rubies().size(), 1u);
  EXPECT_EQ(ReadingOf(ruby.Rubies()[0]), "もり");
  EXPECT_EQ(scene.RubyObjects().size(), 1u);
}

TEST_P(RubyTextVariantTest, ARubyArrivingAfterItsComponentWasDestroyedIsIgnored) {
  RubyTextBase& ruby = GetParam().make(scene, "");
  ruby.Restructur("[駅:えき]に[行:い]く");
  scene.Steps(GetParam().framesToRubies - 1);
  // Taken before the component is destroyed, as ruby must not be used afterwards; the label itself
  // lives on.
  engine::GameObject& label = ruby.GetGameObject();
  scene.world.Destroy(ruby);
  scene.Steps(GetParam().framesToRubies + 1);
  EXPECT_TRUE(scene.RubyObjects().empty());
  EXPECT_EQ(label.GetTransform().ChildCount(), 0);
}

TEST_P(RubyTextVariantTest, DestroyingTheComponentDestroysItsRubies) {
  RubyTextBase& ruby = GetParam().make(scene, "");
  ruby.Restructur("[駅:えき]に");
  scene.Steps(GetParam().framesToRubies);
  ASSERT_EQ(scene.RubyObjects().size(), 1u);
  scene.world.Destroy(ruby);
  scene.Steps(1);
  EXPECT_TRUE(scene.RubyObjects().empty());
}

TEST_P(RubyTextVariantTest, TheTextIdFormShowsTheTableTextOnceTheTableIsReady) {
  std::vector<std::string> events;
  auto previous =
      SimulationEvents::SetSink([&](std::string_view type, const SimulationEvents::Fields& fields) {
        std::string line(type);
        // Each value is read as a string; std::get would throw on another type.
        for (const auto& f : fields) line += " " + f.key + "=" + std::get<std::string>(f.value);
        events.push_back(line);
      });
  TextData::Create();
  RubyTextBase& ruby = GetParam().makeFromTable(scene, "Station");
  scene.Steps(2);
  EXPECT_EQ(BaseOf(ruby).GetText(), "Station");  // the table is not ready yet
  scene.Steps(2 + GetParam().framesToRubies);
  // The sink is static and captures the local events, so the old one goes back before this test
  // ends.
  SimulationEvents::SetSink(std::move(previous));
  EXPECT_EQ(BaseOf(ruby).PlainText(), "駅に行く");
  EXPECT_EQ(ruby.Rubies().size(), 2u);
  // One event in all, with the id and the text free of ruby markup.
  EXPECT_EQ(events, (std::vector<std::string>{"text id=Station text=駅に行く"}));
}

INSTANTIATE_TEST_SUITE_P(Variants, RubyTextVariantTest,
                         ::testing::Values(Variant{"Basic", Make<engine::Text, RubyText>,
                                                   Make<engine::Text, RubyTextData>, 1},
                                           Variant{"Rich", Make<engine::RichText, RubyTextPro>,
                                                   Make<engine::RichText, RubyTextProData>, 2}),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace game
