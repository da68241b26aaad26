/*
 * Steps a world with chosen frame times and checks the frame rate that the Develop component draws
 * as an immediate GUI label. Each Step feeds one delta into a window of five, and Pass collects
 * the labels drawn.
 */
#include "game/devtools/Develop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/ImmediateGui.h"

namespace game {
namespace {

class DevelopTest : public testing::Test {
 protected:
  DevelopTest() { develop_ = &world_.CreateGameObject("Develop").AddComponent<Develop>(); }

  std::vector<engine::GuiLabel> Pass() { return world_.Service<engine::ImmediateGui>().RunPass(); }

  engine::World world_;
  Develop* develop_ = nullptr;
};

// The fifth delta fills the window: five times 0.02 has a mean of 0.02, hence 50.
TEST_F(DevelopTest, ShowsZeroUntilFiveFramesHavePassed) {
  for (int i = 0; i < 4; ++i) {
    world_.Step(0.02f);
    const auto labels = Pass();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "FPS: 0.00") << "after frame " << i + 1;
    EXPECT_EQ(labels[0].row, 0);
  }
  world_.Step(0.02f);
  EXPECT_FLOAT_EQ(develop_->Fps(), 50.0f);
  EXPECT_EQ(Pass().at(0).text, "FPS: 50.00");
}

TEST_F(DevelopTest, TheRateIsOneOverTheMeanOfTheLastFiveDeltas) {
  for (float delta : {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}) world_.Step(delta);
  EXPECT_EQ(develop_->Label(), "FPS: 10.00");
  // The window slides by one frame: (0.1 * 4 + 0.05) / 5 = 0.09.
  world_.Step(0.05f);
  EXPECT_EQ(develop_->Label(), "FPS: 11.11");
  // The window now holds 0.05 and four times 0.04: 0.21 / 5 = 0.042, hence 23.81.
  for (float delta : {0.04f, 0.04f, 0.04f, 0.04f}) world_.Step(delta);
  EXPECT_NEAR(develop_->Fps(), 1.0f / 0.042f, 1e-3f);
  EXPECT_EQ(develop_->Label(), "FPS: 23.81");
}

TEST_F(DevelopTest, OnlyTheFirstReadoutStaysAndADestroyedOneDrawsNothing) {
  world_.CreateGameObject("Develop (2)").AddComponent<Develop>();
  EXPECT_EQ(Develop::Get(), develop_);
  EXPECT_EQ(Pass().size(), 1u);
  world_.Destroy(develop_->GetGameObject());
  // The label is only checked after a further frame, which lets the destruction take effect.
  world_.Step(0.02f);
  EXPECT_TRUE(Pass().empty());
}

}  // namespace
}  // namespace game
