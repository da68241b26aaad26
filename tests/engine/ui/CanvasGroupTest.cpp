/*
 * Checks how canvas groups on ancestors combine into the alpha, interaction and raycast answers
 * for an object below them. The fixture builds a chain of root, middle and leaf, and the tests put
 * groups on the upper two and ask at the leaf. No test steps the world, so a change in a group has
 * to show in the very next query.
 */
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class CanvasGroupTest : public ::testing::Test {
 protected:
  GameObject& Child(GameObject& parent, const char* name) {
    GameObject& go = world.CreateGameObject(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    return go;
  }

  World world;
  // Each object is parented to the one above while the members are initialised, so their order
  // matters.
  GameObject& root = world.CreateGameObject("Root");
  GameObject& middle = Child(root, "Middle");
  GameObject& leaf = Child(middle, "Leaf");
};

TEST_F(CanvasGroupTest, AlphasMultiplyDownTheHierarchy) {
  root.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  middle.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(CanvasGroup::GetEffectiveAlpha(leaf), 0.25f);
  EXPECT_FLOAT_EQ(CanvasGroup::GetEffectiveAlpha(root), 0.5f);

  Image& image = leaf.AddComponent<Image>();
  image.SetColor({1.0f, 1.0f, 1.0f, 0.8f});
  // The image's own 0.8 times the 0.25 of the two groups.
  EXPECT_FLOAT_EQ(image.DrawColor().a, 0.2f);
}

TEST_F(CanvasGroupTest, AGroupThatIgnoresItsParentsStopsTheirEffect) {
  root.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  CanvasGroup& own = middle.AddComponent<CanvasGroup>();
  own.SetAlpha(0.8f);
  // Cuts the chain at middle: the leaf gets 0.8, not 0.8 x 0.5 = 0.4. Root stays under its own
  // group.
  own.ignoreParentGroups = true;
  root.GetComponent<CanvasGroup>()->SetInteractable(false);
  root.GetComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_FLOAT_EQ(CanvasGroup::GetEffectiveAlpha(leaf), 0.8f);
  EXPECT_TRUE(CanvasGroup::AllowsInteraction(leaf));
  EXPECT_TRUE(CanvasGroup::AllowsRaycasts(leaf));
  EXPECT_FALSE(CanvasGroup::AllowsInteraction(root));
}

TEST_F(CanvasGroupTest, ADisabledGroupHasNoEffect) {
  CanvasGroup& group = root.AddComponent<CanvasGroup>();
  group.SetAlpha(0.0f);
  group.SetInteractable(false);
  group.SetEnabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::GetEffectiveAlpha(leaf), 1.0f);
  EXPECT_TRUE(CanvasGroup::AllowsInteraction(leaf));
}

TEST_F(CanvasGroupTest, AlphaChangesAreAnnouncedOnceAndClamped) {
  CanvasGroup& group = root.AddComponent<CanvasGroup>();
  std::vector<float> seen;
  auto subscription =
      group.OnAlphaChangedAsObservable().Subscribe([&](float a) { seen.push_back(a); });
  group.SetAlpha(0.3f);
  // A repeated value announces nothing. The next two are clamped to 1 and 0 before they are
  // announced, so four calls leave three entries.
  group.SetAlpha(0.3f);
  group.SetAlpha(2.0f);
  group.SetAlpha(-1.0f);
  EXPECT_EQ(seen, (std::vector<float>{0.3f, 1.0f, 0.0f}));
}

TEST_F(CanvasGroupTest, ButtonsBelowShowTheirDisabledTintWhileTheGroupForbidsUse) {
  Image& image = leaf.AddComponent<Image>();
  Button& button = leaf.AddComponent<Button>();
  EXPECT_EQ(image.Tint(), button.normalColor);
  // Added after the button, which must still notice a group that turns up above it later.
  CanvasGroup& group = root.AddComponent<CanvasGroup>();
  group.SetInteractable(false);
  EXPECT_FALSE(button.IsInteractableInHierarchy());
  EXPECT_EQ(image.Tint(), button.disabledColor);
  group.SetInteractable(true);
  EXPECT_EQ(image.Tint(), button.normalColor);
  button.SetInteractable(false);
  EXPECT_EQ(image.Tint(), button.disabledColor);
}

}  // namespace
}  // namespace engine
