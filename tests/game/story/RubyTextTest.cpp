/*
 * Checks where a RubyText puts its readings over a Text, and their size and colour. Each test
 * calls Restructur, steps the world once so the rubies exist and are placed, then compares them
 * with the base text. Two tests change the text component afterwards to see what the rubies do.
 */
#include "game/story/RubyText.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/game/story/RubyTestScene.h"

namespace game {
namespace {

using test::RubyTestScene;

class RubyTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ruby = &scene.AddText<engine::Text>("Label").AddComponent<RubyText>();
    text = ruby->TextUI();
  }

  // Half the sum of two opposite corners is the middle of the box. The index counts shown
  // characters and has to be one that is laid out.
  engine::Vector2 CentreOf(int index) const {
    const auto& c = text->Characters()[static_cast<std::size_t>(index)];
    return (c.bottomLeft + c.topRight) * 0.5f;
  }

  RubyTestScene scene;
  RubyText* ruby = nullptr;
  engine::Text* text = nullptr;
};

TEST_F(RubyTextTest, AReadingIsTwoThirdsTheSizeAndNineTenthsOfASizeAboveTheMiddleOfItsBase) {
  ruby->Restructur("もりの [大喜:おおよろこ]び");
  scene.Steps(1);
  ASSERT_EQ(ruby->Rubies().size(), 1u);
  const RubyData& data = ruby->Rubies()[0];
  EXPECT_EQ(data.num1, 4);  // the word space counts
  EXPECT_EQ(data.num2, 5);
  // The full product is 26.8; the expected 26 shows that the fraction is dropped.
  EXPECT_FLOAT_EQ(data.ruby->GetComponent<engine::Text>()->FontSize(), 26.0f);  // 40 * 67 / 100
  const engine::Vector3 at = data.ruby->GetTransform().LocalPosition();
  EXPECT_NEAR(at.x, (CentreOf(4).x + CentreOf(5).x) / 2.0f, 1e-3f);
  // 36 is nine tenths of the font size 40.
  EXPECT_NEAR(at.y, 36.0f + CentreOf(4).y, 1e-3f);
  EXPECT_FLOAT_EQ(at.z, 0.0f);
}

TEST_F(RubyTextTest, IndicesCountTheCharactersOfATextWithTagsAsItShowsThem) {
  ruby->Restructur("<color=#FF0000>[駅:えき]</color>に[行:い]く");
  EXPECT_EQ(text->PlainText(), "駅に行く");
  scene.Steps(1);
  ASSERT_EQ(ruby->Rubies().size(), 2u);
  EXPECT_EQ(ruby->Rubies()[1].num1, 2);
  EXPECT_NEAR(ruby->Rubies()[1].ruby->GetTransform().LocalPosition().x, CentreOf(2).x, 1e-3f);
}

TEST_F(RubyTextTest, RubiesFollowTheTextWhenItIsLaidOutAgain) {
  ruby->Restructur("[駅:えき]に");
  scene.Steps(1);
  ASSERT_EQ(ruby->Rubies().size(), 1u);
  const float before = ruby->Rubies()[0].ruby->GetTransform().LocalPosition().x;
  text->SetAlignment(engine::TextAnchor::UpperRight);
  scene.Steps(1);
  const float after = ruby->Rubies()[0].ruby->GetTransform().LocalPosition().x;
  // Two characters of 40 fill 80 of the 600 wide box, so going from the left to the right edge
  // moves them by about 520.
  EXPECT_GT(after, before + 100.0f);
  EXPECT_NEAR(after, CentreOf(0).x, 1e-3f);
}

TEST_F(RubyTextTest, ARubyWhoseBaseIsNoLongerLaidOutStaysWhereItWas) {
  ruby->Restructur("あいう[駅:えき]");
  scene.Steps(1);
  ASSERT_EQ(ruby->Rubies().size(), 1u);
  const engine::Vector3 before = ruby->Rubies()[0].ruby->GetTransform().LocalPosition();
  // SetText goes past Restructur, so the ruby list still holds the group with index 3 while the
  // text has one character left.
  text->SetText("あ");  // shorter than the ruby's base index
  scene.Steps(1);
  engine::test::ExpectNear(ruby->Rubies()[0].ruby->GetTransform().LocalPosition(), before);
}

TEST_F(RubyTextTest, TheReadingTakesTheColourOfItsBase) {
  text->SetColor(engine::Color{0.9f, 0.2f, 0.2f, 1.0f});
  ruby->Restructur("[駅:えき]");
  scene.Steps(1);
  ASSERT_EQ(ruby->Rubies().size(), 1u);
  const engine::Color c = ruby->Rubies()[0].ruby->GetComponent<engine::Text>()->GetColor();
  EXPECT_FLOAT_EQ(c.r, 0.9f);
  EXPECT_FLOAT_EQ(c.g, 0.2f);
}

}  // namespace
}  // namespace game
