/*
 * Drives a RubyTextPro on a rich text through Restructur and world steps, then reads back the ruby
 * objects it made. Restructur sets the shown text at once, while the rubies come two steps later,
 * so the tests step the scene before they look at Rubies().
 */
#include "game/story/RubyTextPro.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/game/story/RubyTestScene.h"

namespace game {
namespace {

using test::RubyTestScene;

class RubyTextProTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ruby = &scene.AddText<engine::RichText>("Balloon").AddComponent<RubyTextPro>();
    text = ruby->TextUI();
  }

  // Needs i below Rubies().size(), so the test asserts the size first.
  float HeightOf(std::size_t i) const {
    return ruby->Rubies()[i].ruby->GetTransform().LocalPosition().y;
  }

  RubyTestScene scene;
  RubyTextPro* ruby = nullptr;
  engine::RichText* text = nullptr;
};

TEST_F(RubyTextProTest, AGroupInAColourTagShowsInThatColourAndIsPlacedByItsPlainIndex) {
  ruby->Restructur("<color=#FF0000>[駅:えき]</color>に");
  EXPECT_EQ(text->GetText(), "<color=#FF0000>駅</color>に");
  scene.Steps(2);
  ASSERT_EQ(ruby->Rubies().size(), 1u);
  const RubyData& data = ruby->Rubies()[0];
  // The tag's characters are not counted: the parser's index would be 15, the component's is 0.
  EXPECT_EQ(data.num1, 0);
  const auto& base = text->Characters()[0];
  EXPECT_FLOAT_EQ(base.color.r, 1.0f);
  EXPECT_FLOAT_EQ(base.color.g, 0.0f);
  const auto* reading = data.ruby->GetComponent<engine::RichText>();
  EXPECT_FLOAT_EQ(reading->FontSize(), 18.0f);  // floor(40 * 0.467)
  EXPECT_FLOAT_EQ(reading->GetColor().r, 1.0f);
  EXPECT_FLOAT_EQ(reading->GetColor().g, 0.0f);
  const engine::Vector3 at = data.ruby->GetTransform().LocalPosition();
  EXPECT_NEAR(at.x, (base.topLeft.x + base.topRight.x) / 2.0f, 1e-3f);
  // With the reading at 18 this is 20 + 10.8 = 30.8 above the middle of the base's box.
  EXPECT_NEAR(at.y, (base.topLeft.y + base.bottomLeft.y) / 2.0f + 20.0f + 18.0f * 0.6f, 1e-3f);
}

TEST_F(RubyTextProTest, ARubyShowsOnlyOnceItsFirstBaseCharacterIsTyped) {
  text->SetVisibleCharacterCount(3);
  ruby->Restructur("あいう[駅:えき]に");
  scene.Steps(2);
  ASSERT_EQ(ruby->Rubies().size(), 1u);
  // Index 3 is the fourth character, so a visible count of 3 ends just before it and 4 is the
  // first that reveals the ruby.
  EXPECT_EQ(ruby->Rubies()[0].num1, 3);
  EXPECT_FALSE(ruby->Rubies()[0].ruby->ActiveSelf());
  scene.Steps(1);
  EXPECT_FALSE(ruby->Rubies()[0].ruby->ActiveSelf());
  text->SetVisibleCharacterCount(4);
  scene.Steps(1);
  EXPECT_TRUE(ruby->Rubies()[0].ruby->ActiveSelf());
}

TEST_F(RubyTextProTest, RubiesOfOneLineShareTheHeightOfItsFirstAndTheNextLineHasItsOwn) {
  // The bigger second base would put its ruby higher if it were placed by itself.
  ruby->Restructur("[駅:えき]と<size=60>[森:もり]</size>\n[山:やま]");
  scene.Steps(2);
  ASSERT_EQ(ruby->Rubies().size(), 3u);
  EXPECT_FLOAT_EQ(HeightOf(0), HeightOf(1));
  EXPECT_LT(HeightOf(2), HeightOf(0) - 30.0f);
  ASSERT_TRUE(ruby->LineHeightOf(0).has_value());
  EXPECT_FLOAT_EQ(*ruby->LineHeightOf(0), HeightOf(0));
  EXPECT_FLOAT_EQ(*ruby->LineHeightOf(1), HeightOf(2));
}

TEST_F(RubyTextProTest, RubiesAreAskedForAFrameAfterTheTextIsShown) {
  ruby->Restructur("[駅:えき]");
  EXPECT_EQ(text->GetText(), "駅");
  scene.Steps(1);
  EXPECT_TRUE(ruby->Rubies().empty());
  scene.Steps(1);
  EXPECT_EQ(ruby->Rubies().size(), 1u);
}

}  // namespace
}  // namespace game
