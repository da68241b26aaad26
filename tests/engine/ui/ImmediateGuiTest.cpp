/*
 * Checks that label rows are numbered on through successive passes and that a pass is skipped
 * while its owner is inactive.
 */
#include "engine/ui/ImmediateGui.h"

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// AddPass ties each pass to a component; this one serves purely as such an owner.
class Painter : public Component {};

TEST(ImmediateGuiTest, LabelsStackInRowsInTheOrderOfTheirPasses) {
  World world;
  auto& a = world.CreateGameObject("a");
  auto& first = a.AddComponent<Painter>();
  auto& gui = world.Service<ImmediateGui>();
  gui.AddPass(first, [](ImmediateGui& g) {
    g.Label("one");
    g.Label("two");
  });
  auto& b = world.CreateGameObject("b");
  gui.AddPass(b.AddComponent<Painter>(), [](ImmediateGui& g) { g.Label("three"); });
  auto labels = gui.RunPass();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[2].text, "three");
  // Rows count from 0 and do not restart per pass.
  EXPECT_EQ(labels[2].row, 2);

  b.SetActive(false);  // an inactive owner draws nothing
  labels = gui.RunPass();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1].text, "two");
}

}  // namespace
}  // namespace engine
