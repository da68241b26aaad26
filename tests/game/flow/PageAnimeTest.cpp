/*
 * Checks that a picture's animator runs only while the CanvasGroup of its page has an opacity
 * above zero. The fixture owns a world with one page, and MakePicture puts the animated object two
 * levels below it, so PageAnime has to find the group through its ancestors. Before the first
 * world step the animator stays off; after it, changes of opacity switch it directly.
 */
#include "game/flow/PageAnime.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace game {
namespace {

// A page with its canvas group, and an animated picture two levels under it.
class PageAnimeTest : public ::testing::Test {
 protected:
  engine::GameObject& Child(engine::GameObject& parent, const char* name) {
    engine::GameObject& go = world.CreateGameObject(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    return go;
  }

  // The Animator must be added before PageAnime, which already holds it when AddComponent returns.
  PageAnime& MakePicture() {
    engine::GameObject& picture = Child(Child(page, "Frame"), "Picture");
    animator = &picture.AddComponent<engine::Animator>();
    return picture.AddComponent<PageAnime>();
  }

  engine::World world;
  // The members initialise in declaration order: page needs world, and group needs page.
  engine::GameObject& page = world.CreateGameObject("PagePictureBook01");
  engine::CanvasGroup& group = page.AddComponent<engine::CanvasGroup>();
  engine::Animator* animator = nullptr;
};

TEST_F(PageAnimeTest, TheAnimatorRunsExactlyWhileThePageCanBeSeen) {
  group.SetAlpha(0.0f);
  PageAnime& anime = MakePicture();
  EXPECT_EQ(anime.animator.Get(), animator);
  EXPECT_FALSE(animator->IsEnabled()) << "disabled when created";
  world.Step();
  EXPECT_FALSE(animator->IsEnabled()) << "a hidden page stays still";

  struct Step {
    float alpha;
    bool running;
  };
  // Covers both directions and a change between two visible values: 0.01 already counts as seen,
  // and going from 1.0 to 0.5 keeps the animator running.
  for (const Step step : {Step{0.01f, true}, Step{0.0f, false}, Step{1.0f, true}, Step{0.5f, true},
                          Step{0.0f, false}}) {
    // No step follows, so the switch must happen within SetAlpha.
    group.SetAlpha(step.alpha);
    EXPECT_EQ(animator->IsEnabled(), step.running) << "at opacity " << step.alpha;
  }
}

TEST_F(PageAnimeTest, APageShownWhenTheSceneStartsAnimatesFromItsFirstFrame) {
  MakePicture();
  EXPECT_FALSE(animator->IsEnabled());
  world.Step();
  EXPECT_TRUE(animator->IsEnabled());
}

}  // namespace
}  // namespace game
