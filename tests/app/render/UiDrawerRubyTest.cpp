/*
 * Draws labels with ruby readings from the game components down to the draw list, and checks that
 * the reading glyphs sit over their base glyphs and fade along with them. A test builds a label,
 * hands marked-up text to Restructur, steps the world so that the rubies exist, and then draws.
 * The drawn texts come back as separate lists of quads in drawing order, so the tests find the
 * label at index 0 and its readings after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/render/UiDrawer.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/math/MathF.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "game/GameComponents.h"
#include "game/audio/ResourceLoader.h"
#include "game/story/RubyText.h"
#include "game/story/RubyTextPro.h"
#include "tests/app/render/DrawListQueries.h"
#include "tests/app/render/UiTestScene.h"

namespace app {
namespace {

using engine::Vector2;

// One way of drawing the label: rich picks RichText with RubyTextPro over Text with RubyText, and
// degrees turns the label about z.
struct RubyDrawCase {
  std::string name;
  bool rich;
  float degrees;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages in
// place of the raw bytes.
void PrintTo(const RubyDrawCase& c, std::ostream* os) { *os << c.name; }

// The shipped ruby templates over a label drawn with the real font.
class RubyDrawScene : public test::UiTestScene {
 protected:
  void SetUp() override {
    // Overriding SetUp replaces the base version, so it is called by hand, before the world it
    // prepares is used.
    test::UiTestScene::SetUp();
    world.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
    game::RegisterGameComponents(world.Service<engine::ComponentRegistry>());
    ASSERT_TRUE(world.Service<engine::AssetRegistry>().LoadManifest("assets.json").Ok());
    game::ResourceLoader::Create();
  }

  // Glyph quads per drawn text, in drawing order (the label, then its rubies).
  std::vector<std::vector<GlyphQuad>> DrawnTexts() {
    DrawList list;
    list.Reset(kWidth, kHeight);
    UiDrawer().Draw(world, list, 1.0f, atlas.get(), nullptr);
    // Callers pick texts by index, so the list has to be in drawing order before it is read.
    list.Sort();
    std::vector<std::vector<GlyphQuad>> texts;
    for (const DrawItem* item : test::ItemsOn(list, DrawLayer::Ui)) {
      const auto glyphs = list.Glyphs(*item);
      // Items without glyphs are left out, so that indices count texts alone. The quads are copied
      // because the list they belong to ends with this function.
      if (!glyphs.empty()) texts.emplace_back(glyphs.begin(), glyphs.end());
    }
    return texts;
  }
};

class UiDrawerRubyTest : public RubyDrawScene,
                         public ::testing::WithParamInterface<RubyDrawCase> {};

// The prologue's title card: a centred text with its ruby that fades as one through the
// group opacity on it.
TEST_F(RubyDrawScene, ATitleCardAndItsRubyFadeWithTheirGroup) {
  engine::GameObject& canvas = MakeCanvas("Canvas").GetGameObject();
  engine::GameObject& card = Rect("TitleCard", canvas, {40, 120, 560, 120});
  auto& group = card.AddComponent<engine::CanvasGroup>();
  auto& text = card.AddComponent<engine::RichText>();
  text.SetFontSize(56.0f);
  text.SetAlignment(engine::TextAnchor::MiddleCenter);
  auto& ruby = card.AddComponent<game::RubyTextPro>();
  ruby.Restructur("ちいさな [汽車:きしゃ]");
  // The rubies are not expected straight after Restructur; the steps let them appear, and the
  // assertion below stops the test if they have not.
  for (int i = 0; i < 3; ++i) world.Step();
  ASSERT_EQ(ruby.Rubies().size(), 1u);

  group.SetAlpha(0.0f);
  // At zero opacity no text may be emitted at all, not even as transparent quads.
  EXPECT_TRUE(DrawnTexts().empty());
  for (const float alpha : {0.5f, 1.0f}) {
    group.SetAlpha(alpha);
    const auto texts = DrawnTexts();
    ASSERT_EQ(texts.size(), 2u) << alpha;  // the title, then its reading
    ASSERT_EQ(texts[0].size(), 6u);        // ちいさな 汽車: the space draws none
    EXPECT_EQ(texts[1].size(), 3u);        // きしゃ
    for (const auto& drawn : texts) {
      // Title and reading share one expected value: at 0.5 both come to about 127. A reading that
      // took the group's opacity twice would show about 64, and one that missed it 255.
      for (const GlyphQuad& g : drawn) EXPECT_NEAR(g.color.a, 255.0f * alpha, 2.0f) << alpha;
    }
  }
}

TEST_P(UiDrawerRubyTest, RubyGlyphsSitOverTheirBaseCharacters) {
  const RubyDrawCase& c = GetParam();
  engine::GameObject& canvas = MakeCanvas("Canvas").GetGameObject();
  engine::GameObject& label = Rect("Label", canvas, {80, 120, 480, 80});
  label.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, c.degrees});
  game::RubyTextBase* ruby = nullptr;
  if (c.rich) {
    label.AddComponent<engine::RichText>().SetFontSize(40.0f);
    ruby = &label.AddComponent<game::RubyTextPro>();
  } else {
    label.AddComponent<engine::Text>().SetFontSize(40.0f);
    ruby = &label.AddComponent<game::RubyText>();
  }
  ruby->Restructur("[駅:えき]に [行:い]く");
  for (int i = 0; i < 3; ++i) world.Step();
  ASSERT_EQ(ruby->Rubies().size(), 2u);

  const auto texts = DrawnTexts();
  ASSERT_EQ(texts.size(), 3u);  // the label, then each reading
  const std::vector<GlyphQuad>& base = texts[0];
  ASSERT_EQ(base.size(), 4u);  // 駅 に 行 く: the space has no ink
  // Distances are measured in the label's own turned frame, so the same limits hold at every
  // angle. At 20 degrees, along is about (0.94, 0.34) and across about (-0.34, 0.94).
  const float a = c.degrees * engine::MathF::Deg2Rad;
  const Vector2 along{std::cos(a), std::sin(a)};
  const Vector2 across{-std::sin(a), std::cos(a)};
  auto alongOf = [&](Vector2 p) { return p.x * along.x + p.y * along.y; };
  auto acrossOf = [&](Vector2 p) { return p.x * across.x + p.y * across.y; };
  auto highest = [&](const GlyphQuad& g) {
    // The start value lies far below any coordinate in the scene, so the first corner replaces it;
    // lowest mirrors this from above.
    float top = -1e9f;
    for (Vector2 corner : g.Corners()) top = std::max(top, acrossOf(corner));
    return top;
  };
  auto lowest = [&](const GlyphQuad& g) {
    float bottom = 1e9f;
    for (Vector2 corner : g.Corners()) bottom = std::min(bottom, acrossOf(corner));
    return bottom;
  };

  // えき over 駅 (the first glyph), い over 行 (the third: the space draws none).
  const std::size_t baseGlyph[] = {0, 2};
  const std::size_t readingLength[] = {2, 1};
  for (std::size_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    const GlyphQuad& under = base[baseGlyph[r]];
    const std::vector<GlyphQuad>& reading = texts[r + 1];
    ASSERT_EQ(reading.size(), readingLength[r]);
    float middle = 0.0f;
    for (const GlyphQuad& g : reading) {
      // A reading is centred as a whole: え and き sit on either side of the middle of 駅, so only
      // the mean of their centres can be compared with it.
      middle += alongOf(g.Centre()) / static_cast<float>(reading.size());
      EXPECT_GT(lowest(g), highest(under) - 3.0f);   // over the base, not on it
      EXPECT_LT(lowest(g), highest(under) + 20.0f);  // and close to it
      EXPECT_LT(g.screen.height, under.screen.height);
      // The glyphs themselves must turn with the label, not just their positions.
      EXPECT_NEAR(g.right.x, along.x, 1e-3f);
      EXPECT_NEAR(g.right.y, along.y, 1e-3f);
    }
    EXPECT_NEAR(middle, alongOf(under.Centre()), 4.0f);
  }
}

// Each component pair runs once level and once turned, in opposite directions. The names become
// part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, UiDrawerRubyTest,
    ::testing::Values(RubyDrawCase{"Basic", false, 0.0f}, RubyDrawCase{"BasicTilted", false, 20.0f},
                      RubyDrawCase{"Rich", true, 0.0f}, RubyDrawCase{"RichTurned", true, -35.0f}),
    [](const ::testing::TestParamInfo<RubyDrawCase>& info) { return info.param.name; });

}  // namespace
}  // namespace app
