/*
 * Runs particle effects, replay finger markers and tap ripples, and checks the triangles
 * EffectDrawer makes of them. The tests step the world until there is something to show, draw into
 * list_, and judge the result by the centre of its solid vertices, its bounds and its colours.
 * Effects in the scene land in the Overlay layer and are seen through a camera from MainCamera();
 * effects on a canvas and the touch marks land in UiEffect.
 */
#include "app/render/EffectDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchDevice.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/app/render/DrawListQueries.h"
#include "tests/app/render/UiSystemScene.h"

namespace app {
namespace {

using engine::Vector2;
using engine::Vector3;
using test::ItemsOn;

// Adds a system and starts it. At 60 particles a second a duration of 0.3 seconds gives about 18,
// and each lives 0.9 seconds, well beyond the few steps the tests take. Nothing is emitted until
// the world is stepped, so a caller can still change the size or speed after this returns.
engine::ParticleSystem& Burst(engine::GameObject& go, const std::string& sprite) {
  auto& system = go.AddComponent<engine::ParticleSystem>();
  system.sprite = sprite;
  system.rateOverTime = 60.0f;
  system.duration = 0.3f;
  system.startLifetime = 0.9f;
  system.startSpeed = 0.5f;
  system.startSize = 0.4f;
  system.startColor = engine::Color::FromRgba8(255, 128, 171);
  system.Play();
  return system;
}

// Vertices of the items whose colour is not see-through, and their centre.
Vector2 SolidCentre(const DrawList& list, const std::vector<const DrawItem*>& items, int* count) {
  Vector2 sum{0.0f, 0.0f};
  int n = 0;
  for (const DrawItem* item : items) {
    for (const DrawVertex& v : list.Vertices(*item)) {
      // Faint vertices, such as those of a soft rim, are left out, so they neither shift the
      // centre nor count as something visible.
      if (v.color.a < 128) continue;
      sum += v.position;
      ++n;
    }
  }
  *count = n;
  // With no solid vertex the sum is still zero and is returned as it is, which avoids a division
  // by zero; the count tells the caller that the centre means nothing.
  return n > 0 ? sum / static_cast<float>(n) : sum;
}

class EffectDrawerTest : public test::UiSystemScene {
 protected:
  const DrawList& Draw() {
    list_.Reset(kWidth, kHeight);
    EffectDrawer().Draw(world, list_, 1.0f);
    list_.Sort();
    return list_;
  }

  // The camera stands at z = -10, so an effect at z = 0 is 10 units in front of it. The near plane
  // test works out its positions from the same -10.
  engine::Camera& MainCamera() {
    engine::GameObject& eye = world.CreateGameObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    return eye.AddComponent<engine::Camera>();
  }

  DrawList list_;
};

TEST_F(EffectDrawerTest, HeartsInTheSceneDrawWhereTheEffectIsOverTheScene) {
  engine::Camera& camera = MainCamera();
  engine::GameObject& effect = world.CreateGameObject("EffectHeart");
  effect.GetTransform().SetPosition({2.0f, 1.0f, 0.0f});
  Burst(effect, "EffectHeart");
  EXPECT_TRUE(ItemsOn(Draw(), DrawLayer::Overlay).empty());  // nothing emitted yet
  Steps(4);

  const auto items = ItemsOn(Draw(), DrawLayer::Overlay);
  // The whole burst arrives as one draw item, not as one per particle.
  ASSERT_EQ(items.size(), 1u);
  int solid = 0;
  const Vector2 centre = SolidCentre(list_, items, &solid);
  EXPECT_GT(solid, 30);
  const Vector3 expected = camera.WorldToScreenPoint({2.0f, 1.0f, 0.0f});
  // The particles drift away from the effect, so their centre only has to lie within 25 pixels of
  // the effect's own point on the screen.
  EXPECT_NEAR(centre.x, expected.x, 25.0f);
  EXPECT_NEAR(centre.y, expected.y, 25.0f);
  // Pink, the particles' colour.
  const DrawVertex& any = list_.Vertices(*items[0])[0];
  EXPECT_GT(any.color.r, any.color.g);
}

// Nothing comes nearer than the camera's near plane: a piece of confetti right at the lens
// would cover the screen in its colour.
TEST_F(EffectDrawerTest, ParticlesNearerThanTheNearPlaneAreCutAway) {
  struct Case {
    const char* name;
    float depth;  // of the effect, in front of the camera
    bool drawn;
  };
  const Case cases[] = {
      {"AtTheLens", 0.0f, false},
      {"BehindTheCamera", -1.0f, false},
      {"JustInsideTheNearPlane", 0.25f, false},
      {"JustBeyondTheNearPlane", 0.4f, true},
      {"InFrontOfTheStage", 6.0f, true},
  };
  engine::Camera& camera = MainCamera();
  // The cases bracket this plane closely: 0.25 is cut and 0.4 is drawn.
  camera.nearClipPlane = 0.3f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& effect = world.CreateGameObject(std::string("EffectClear") + c.name);
    effect.GetTransform().SetPosition({0.0f, 0.0f, -10.0f + c.depth});
    auto& system = Burst(effect, "EffectClear");
    system.startSpeed = 0.0f;  // every piece stays at the effect's depth
    Steps(3);
    // Without living particles the cases that expect nothing drawn would pass for the wrong
    // reason.
    ASSERT_GT(system.ParticleCount(), 0);
    EXPECT_EQ(!ItemsOn(Draw(), DrawLayer::Overlay).empty(), c.drawn);
    // This effect has to be gone before the next case, because its particles would otherwise count
    // as drawn there too.
    world.Destroy(effect);
    world.Step();
  }
}

TEST_F(EffectDrawerTest, ParticlesOnACanvasDrawOverTheWindowsInCanvasUnits) {
  engine::Canvas& canvas = MakeCanvas("Menu");
  engine::GameObject& effect =
      Rect("EffectHeartParticle", canvas.GetGameObject(), {400, 100, 0, 0});
  auto& system = Burst(effect, "");  // the look comes from the object's name
  // On a canvas the size is in canvas units, here about a pixel each, so the 0.4 from Burst would
  // be too small to see.
  system.startSize = 40.0f;
  system.startSpeed = 1.0f;
  // The object is called EffectHeartParticle, so a name that merely contains the look's word is
  // enough.
  EXPECT_EQ(EffectDrawer::LookOf(system), EffectDrawer::Look::Heart);
  Steps(3);
  const auto items = ItemsOn(Draw(), DrawLayer::UiEffect);
  ASSERT_FALSE(items.empty());
  int solid = 0;
  const Vector2 centre = SolidCentre(list_, items, &solid);
  ASSERT_GT(solid, 0);
  EXPECT_NEAR(centre.x, 400.0f, 10.0f);
  EXPECT_NEAR(centre.y, 100.0f, 10.0f);
  const engine::Rect spread = Bounds(list_, items);
  EXPECT_GT(spread.width, 30.0f);  // hearts about 40 pixels across
  EXPECT_LT(spread.width, 120.0f);
}

TEST_F(EffectDrawerTest, ParticlesFadeAtTheEndOfTheirLife) {
  MainCamera();
  engine::GameObject& effect = world.CreateGameObject("EffectConnect");
  auto& system = Burst(effect, "EffectConnect");
  Steps(2);
  // Draws afresh on each call and returns the highest alpha among the effect's vertices, or 0 when
  // nothing is drawn.
  auto strongest = [&] {
    int best = 0;
    for (const DrawItem* item : ItemsOn(Draw(), DrawLayer::Overlay)) {
      for (const DrawVertex& v : list_.Vertices(*item)) best = std::max(best, int{v.color.a});
    }
    return best;
  };
  const int young = strongest();
  // Room for 64 is more than the burst emits in two steps; only the first n entries are filled.
  std::vector<engine::Particle> particles(64);
  const int n = system.GetParticles(particles);
  ASSERT_GT(n, 0);
  // Ages the particles in place, leaving 0.05 of their 0.9 seconds, about 6 percent. No step is
  // taken, so the change in alpha comes from age alone.
  for (int i = 0; i < n; ++i) particles[static_cast<std::size_t>(i)].remainingLifetime = 0.05f;
  system.SetParticles(particles, n);
  const int old = strongest();
  EXPECT_EQ(young, 255);
  EXPECT_GT(old, 0);
  // Near the end the particles are still drawn, but with an alpha below 255 / 2 = 127.
  EXPECT_LT(old, young / 2);
}

TEST(EffectLookTest, TheSpriteNamesTheLook) {
  engine::World world;
  struct Case {
    const char* sprite;
    EffectDrawer::Look look;
  };
  for (const Case& c : {Case{"EffectHeart", EffectDrawer::Look::Heart},
                        Case{"EffectConnect", EffectDrawer::Look::Sparkle},
                        Case{"EffectClear", EffectDrawer::Look::Confetti},
                        Case{"Smoke", EffectDrawer::Look::Dot}}) {
    // Every object has the same plain name, so the look can only come from the sprite. A sprite
    // that names no known look gives Dot.
    auto& system = world.CreateGameObject("Effect").AddComponent<engine::ParticleSystem>();
    system.sprite = c.sprite;
    EXPECT_EQ(EffectDrawer::LookOf(system), c.look) << c.sprite;
  }
}

TEST_F(EffectDrawerTest, AReplayedFingerShowsAMarkerWhereItTouches) {
  EXPECT_TRUE(ItemsOn(Draw(), DrawLayer::UiEffect).empty());
  // The marker is found by its place among the canvas's children, so this line depends on it
  // staying the second child.
  engine::GameObject& marker = ui->Canvas()->GetTransform().GetChild(1).GetGameObject();
  marker.AddComponent<engine::Image>().SetColor(engine::Color::FromRgba8(130, 177, 255));
  ui->ShowReplayFinger(1, {200.0f, 150.0f, 0.0f});
  const auto items = ItemsOn(Draw(), DrawLayer::UiEffect);
  ASSERT_EQ(items.size(), 1u);
  int solid = 0;
  const Vector2 centre = SolidCentre(list_, items, &solid);
  ASSERT_GT(solid, 0);
  EXPECT_NEAR(centre.x, 200.0f, 1.0f);
  EXPECT_NEAR(centre.y, 150.0f, 1.0f);
  const engine::Rect size = Bounds(list_, items);
  EXPECT_NEAR(size.width, 60.0f, 3.0f);  // the marker's own size
  // In the marker's own colour.
  const auto& rim = list_.Vertices(*items[0]);
  // One vertex in the marker's exact colour is enough, since others may be shaded or fainter.
  EXPECT_TRUE(std::any_of(rim.begin(), rim.end(), [](const DrawVertex& d) {
    return d.color.r == 130 && d.color.g == 177 && d.color.b == 255 && d.color.a > 200;
  }));
  ui->HideReplayFinger(1);
  EXPECT_TRUE(ItemsOn(Draw(), DrawLayer::UiEffect).empty());
}

TEST_F(EffectDrawerTest, ATapRippleIsARingThatFadesWithItsImage) {
  engine::TouchDevice& touches = world.Service<engine::TouchDevice>();
  touches.Press(0, {300.0f, 200.0f});
  Steps(3);  // the ripple's asset arrives a frame after the touch
  touches.Release(0);
  const auto items = ItemsOn(Draw(), DrawLayer::UiEffect);
  ASSERT_EQ(items.size(), 1u);
  const engine::Rect ring = Bounds(list_, items);
  EXPECT_NEAR(ring.center().x, 300.0f, 1.0f);
  EXPECT_NEAR(ring.center().y, 200.0f, 1.0f);
  // Brightest on its middle, fading out towards its 100 units.
  EXPECT_GT(ring.width, 80.0f);
  // The ripple's full size is 100 units; the extra half allows for rounding.
  EXPECT_LE(ring.width, 100.5f);
  int before = 0;
  for (const DrawVertex& v : list_.Vertices(*items[0])) before = std::max(before, int{v.color.a});

  engine::GameObject* ripple = world.Find("EffectTapRipple");
  ASSERT_NE(ripple, nullptr);
  // The world is not stepped between the two drawings, so the image's alpha is all that changes.
  // Half of it must halve the strongest vertex alpha, give or take 2 for rounding.
  ripple->GetComponent<engine::Image>()->SetAlpha(0.5f);
  int after = 0;
  for (const DrawItem* item : ItemsOn(Draw(), DrawLayer::UiEffect)) {
    for (const DrawVertex& v : list_.Vertices(*item)) after = std::max(after, int{v.color.a});
  }
  EXPECT_NEAR(after, before / 2, 2);
}

}  // namespace
}  // namespace app
