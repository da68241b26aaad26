/*
 * Checks that an object with HideClear goes inactive when the stage is cleared. Each test opens a
 * stage with a Fence whose component refers to the game mode by name, then calls Cleared() and
 * looks at the fence. The component has to be enabled when the clear comes.
 */
#include "game/stage/HideClear.h"

#include <gtest/gtest.h>

#include "game/flow/GameModePuzzle.h"
#include "tests/game/stage/StageTestSupport.h"

namespace game {
namespace {

using namespace stage_test;

using HideClearTest = ClearStage;

TEST_F(HideClearTest, HidesItsObjectAtTheClear) {
  Open(R"({"name": "Fence", "components": [
    {"type": "HideClear", "fields": {"gameMode": {"ref": "GameMode"}}}]})");
  engine::GameObject& fence = Object("Fence");
  world.stage.Step(3);
  EXPECT_TRUE(fence.ActiveSelf());
  ASSERT_TRUE(Cleared());
  // No step in between: the fence is already hidden when Cleared() returns.
  EXPECT_FALSE(fence.ActiveSelf());
}

TEST_F(HideClearTest, ADisabledOneStaysAtTheClear) {
  Open(R"({"name": "Fence", "components": [
    {"type": "HideClear", "enabled": false, "fields": {"gameMode": {"ref": "GameMode"}}}]})");
  engine::GameObject& fence = Object("Fence");
  ASSERT_TRUE(Cleared());
  world.stage.Step();
  EXPECT_TRUE(fence.ActiveSelf());
}

TEST_F(HideClearTest, OneEnabledAgainAfterBeingHiddenWaitsForTheNextClear) {
  Open(R"({"name": "Fence", "components": [
    {"type": "HideClear", "fields": {"gameMode": {"ref": "GameMode"}}}]})");
  engine::GameObject& fence = Object("Fence");
  auto* hide = fence.GetComponent<HideClear>();
  ASSERT_NE(hide, nullptr);
  // Switched off and on before the clear: still one subscription, still hides.
  hide->SetEnabled(false);
  hide->SetEnabled(true);
  ASSERT_TRUE(Cleared());
  EXPECT_FALSE(fence.ActiveSelf());
  // Shown again after the stage's one clear, it stays.
  fence.SetActive(true);
  // A past clear is not replayed to a component that becomes active after it, so further steps
  // change nothing.
  world.stage.Step(5);
  EXPECT_TRUE(fence.ActiveSelf());
}

}  // namespace
}  // namespace game
