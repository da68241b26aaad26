/*
 * Checks the text components on a live object: what they report after the text, font, colour, rect
 * or visible count changes. The setters are followed directly by queries, with no step of the
 * world between them, so the queries themselves must notice what changed and lay the text out
 * again. Character indices refer to the text without its tags throughout.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/ui/FixedFontMetrics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFonts.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using test::ExpectNear;

class RichTextTest : public ::testing::Test {
 protected:
  // Only the RichText is added; the RectTransform fetched after it comes along with the component.
  // At size 10 a glyph of the default font is 10 wide, so the first line starts at x -50 and ten
  // glyphs fit it.
  RichTextTest() {
    Canvas& canvas = test::MakePixelCanvas(world, 1280, 720);
    GameObject& go = world.CreateGameObject("Label");
    go.GetTransform().SetParent(&canvas.GetTransform(), false);
    text = &go.AddComponent<RichText>();
    rect = go.GetComponent<RectTransform>();
    rect->SetSizeDelta({100.0f, 100.0f});  // rect (-50, -50, 100, 100)
    text->SetFontSize(10.0f);
  }

  World world;
  RichText* text = nullptr;
  RectTransform* rect = nullptr;
};

TEST_F(RichTextTest, CharacterIndicesIgnoreTags) {
  text->SetText("<color=#FF0000>駅</color>に<b>行く</b>");
  EXPECT_EQ(text->PlainText(), "駅に行く");
  ASSERT_EQ(text->CharacterCount(), 4);
  EXPECT_EQ(text->Characters()[2].character, U'行');
  // Two glyphs of 10 stand before it, so x is -50 + 20, and the line is 10 high below the top at
  // 50.
  ExpectNear(text->Characters()[2].bottomLeft, {-30.0f, 40.0f});
  EXPECT_EQ(text->Characters()[0].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(text->Characters()[1].color, Color::White());
  EXPECT_TRUE(text->Characters()[3].bold);
}

TEST_F(RichTextTest, TheVisibleCountHidesTheRestAndKeepsTheirPlaces) {
  text->SetText("<size=10>駅</size>に行く");
  const Vector2 before = text->Characters()[3].bottomLeft;
  // The limit counts plain characters, so the size tag uses up none of it and indices 0 to 2 show.
  text->SetVisibleCharacterCount(3);
  EXPECT_EQ(text->VisibleCharacterCount(), 3);
  EXPECT_TRUE(text->Characters()[2].isVisible);
  EXPECT_FALSE(text->Characters()[3].isVisible);
  // Hidden characters are still laid out, so text revealed one character at a time does not shift.
  ExpectNear(text->Characters()[3].bottomLeft, before);
  text->SetVisibleCharacterCount(4);
  EXPECT_TRUE(text->Characters()[3].isVisible);
  // A negative count is stored as 0 and hides everything.
  text->SetVisibleCharacterCount(-5);
  EXPECT_EQ(text->VisibleCharacterCount(), 0);
  EXPECT_FALSE(text->Characters()[0].isVisible);
}

TEST_F(RichTextTest, ByDefaultEveryCharacterIsVisible) {
  text->SetText("abc");
  // The getter returns the marker value itself, not the length of the text.
  EXPECT_EQ(text->VisibleCharacterCount(), RichText::kAllCharacters);
  EXPECT_TRUE(text->Characters()[2].isVisible);
}

TEST_F(RichTextTest, ANarrowerRectWrapsTheTextAgain) {
  text->SetText("あいうえおかき");
  EXPECT_EQ(text->LineCount(), 1);
  const int version = text->LayoutVersion();
  EXPECT_EQ(text->LineCount(), 1);
  EXPECT_EQ(text->LayoutVersion(), version);  // nothing changed, nothing rebuilt
  rect->SetSizeDelta({50.0f, 100.0f});
  EXPECT_EQ(text->LineCount(), 2);
  EXPECT_EQ(text->Lines()[1].firstCharacterIndex, 5);
  EXPECT_EQ(text->Characters()[5].lineNumber, 1);
}

TEST_F(RichTextTest, AnotherFontOrColourLaysTheTextOutAgain) {
  text->SetText("ab");
  EXPECT_FLOAT_EQ(text->Characters()[1].bottomLeft.x, -40.0f);
  // The advance is now half the font size, so 'b' moves from -50 + 10 to -50 + 5. The text itself
  // is not told about the new default.
  world.Service<UiFonts>().SetDefault(std::make_shared<FixedFontMetrics>(0.5f, 0.8f, -0.2f));
  EXPECT_FLOAT_EQ(text->Characters()[1].bottomLeft.x, -45.0f);

  world.Service<UiFonts>().Set("Wide", std::make_shared<FixedFontMetrics>(2.0f, 0.8f, -0.2f));
  // Twice the font size per glyph puts 'b' at -50 + 20.
  text->SetFont("Wide");
  EXPECT_FLOAT_EQ(text->Characters()[1].bottomLeft.x, -30.0f);
  text->SetFont("Missing");  // falls back to the default
  EXPECT_FLOAT_EQ(text->Characters()[1].bottomLeft.x, -45.0f);

  text->SetColor({0, 0, 1, 1});
  EXPECT_EQ(text->Characters()[0].color, (Color{0, 0, 1, 1}));
}

TEST(TextTest, WithoutRichTextTagsShowAsWritten) {
  World world;
  Text& text = world.CreateGameObject("Label").AddComponent<Text>();
  text.SetText("<b>x</b>");
  EXPECT_EQ(text.CharacterCount(), 1);
  // Turning tags off must parse the same source again: 3 characters of "<b>", the 'x' and 4 of
  // "</b>" make 8.
  text.SetRichText(false);
  EXPECT_EQ(text.PlainText(), "<b>x</b>");
  EXPECT_EQ(text.CharacterCount(), 8);
}

TEST(TextTest, ATextGetsARectTransform) {
  World world;
  Text& text = world.CreateGameObject("Label").AddComponent<Text>();
  EXPECT_NE(text.GetRectTransform(), nullptr);
}

}  // namespace
}  // namespace engine
