/*
 * Checks sprite geometry, material floats and the loading of a sprite renderer from scene text.
 * The geometry tests set fields directly and compare boxes through ExpectBounds, starting from the
 * sprite that WideSprite returns. The file tests register two assets in a world, wrap a piece of
 * JSON in a one-object scene through Build, and look at the component or at the error. The
 * bad-value cases reuse that fixture and differ in their JSON and the message they expect.
 */
#include "engine/sprite/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "support/CaseName.h"

namespace engine {
namespace {

// Takes the full size of the box, not half of it. The checks do not stop at the first mismatch, so
// one run reports each wrong component.
void ExpectBounds(const Bounds& actual, Vector3 center, Vector3 size) {
  const Vector3 s = actual.Size();
  EXPECT_NEAR(actual.center.x, center.x, 1e-4f);
  EXPECT_NEAR(actual.center.y, center.y, 1e-4f);
  EXPECT_NEAR(actual.center.z, center.z, 1e-4f);
  EXPECT_NEAR(s.x, size.x, 1e-4f);
  EXPECT_NEAR(s.y, size.y, 1e-4f);
  EXPECT_NEAR(s.z, size.z, 1e-4f);
}

// 200 x 100 pixels at 100 per unit: 2 x 1 units, pivot at its bottom left.
Sprite WideSprite() {
  Sprite sprite;
  sprite.rect = {0, 0, 200, 100};
  sprite.pivot = {0.0f, 0.0f};
  sprite.pixelsPerUnit = 100.0f;
  return sprite;
}

// At 50 pixels per unit the 200 x 100 rect measures 200 / 50 = 4 by 100 / 50 = 2 units. Zero
// pixels per unit gives a zero size instead of a division by zero.
TEST(SpriteTest, SizeComesFromThePixelRectAndPixelsPerUnit) {
  Sprite sprite = WideSprite();
  sprite.pixelsPerUnit = 50.0f;
  EXPECT_FLOAT_EQ(sprite.Size().x, 4.0f);
  EXPECT_FLOAT_EQ(sprite.Size().y, 2.0f);
  sprite.pixelsPerUnit = 0.0f;
  EXPECT_EQ(sprite.Size(), Vector2::Zero());
}

// The centre is (0.5 - pivot) times the size on each axis. For the pivot (1, 0.25) and the size 2
// x 1 that is (0.5 - 1) * 2 = -1 and (0.5 - 0.25) * 1 = 0.25.
TEST(SpriteTest, BoundsSitAroundThePivot) {
  Sprite sprite = WideSprite();
  ExpectBounds(sprite.GetBounds(), {1.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 0.0f});
  sprite.pivot = {0.5f, 0.5f};
  ExpectBounds(sprite.GetBounds(), {0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.0f});
  sprite.pivot = {1.0f, 0.25f};
  ExpectBounds(sprite.GetBounds(), {-1.0f, 0.25f, 0.0f}, {2.0f, 1.0f, 0.0f});
}

class SpriteRendererTest : public ::testing::Test {
 protected:
  // Adds a new object on every call. The world owns it, so the reference holds no longer than the
  // world does.
  SpriteRenderer& Make() { return world.CreateGameObject("Sprite").AddComponent<SpriteRenderer>(); }

  World world;
};

// A renderer without a sprite still has bounds: locally a point at the origin, in the world a
// point at the object's position.
TEST_F(SpriteRendererTest, WithoutASpriteTheBoundsAreEmptyAtTheOrigin) {
  SpriteRenderer& renderer = Make();
  renderer.GetTransform().SetPosition({3, 4, 5});
  EXPECT_FALSE(renderer.HasSprite());
  ExpectBounds(renderer.LocalBounds(), Vector3::Zero(), Vector3::Zero());
  ExpectBounds(renderer.WorldBounds(), {3, 4, 5}, Vector3::Zero());
}

// The mirror line runs through the pivot, not through the middle of the box. With the pivot at the
// bottom left, x 0..2 becomes -2..0 and y 0..1 becomes -1..0, so the centre moves while the size
// stays.
TEST_F(SpriteRendererTest, FlipsMirrorTheBoxAboutThePivot) {
  SpriteRenderer& renderer = Make();
  renderer.sprite = WideSprite();
  renderer.flipX = true;
  ExpectBounds(renderer.LocalBounds(), {-1.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 0.0f});
  renderer.flipY = true;
  ExpectBounds(renderer.LocalBounds(), {-1.0f, -0.5f, 0.0f}, {2.0f, 1.0f, 0.0f});
}

TEST_F(SpriteRendererTest, WorldBoundsFollowThePlacementOfTheObjectAndItsParents) {
  GameObject& parent = world.CreateGameObject("Strip");
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetLocalScale({2, 3, 1});
  SpriteRenderer& renderer = Make();
  renderer.GetTransform().SetParent(&parent.GetTransform(), false);
  // Set after parenting, so it counts in the parent's space: x 0..2 becomes 1..3, scaled by 2 it
  // is 2..6, and moved by 10 it is 12..16. That gives the centre 14 and the width 4.
  renderer.GetTransform().SetLocalPosition({1, 0, 0});
  renderer.sprite = WideSprite();
  // Local box x 0..2, y 0..1, then shifted by 1 and scaled by the parent (2, 3).
  ExpectBounds(renderer.WorldBounds(), {10.0f + 4.0f, 1.5f, 0.0f}, {4.0f, 3.0f, 0.0f});

  // A quarter turn about z stands the box upright: x -1..0, y 0..2 around the pivot.
  renderer.GetTransform().SetParent(nullptr, false);
  // Position and scale are put back to neutral, so the turn alone decides the next box.
  renderer.GetTransform().SetLocalPosition(Vector3::Zero());
  renderer.GetTransform().SetLocalScale(Vector3::One());
  // The turn takes (x, y) to (-y, x), so the width and height of the axis-aligned box change
  // places.
  renderer.GetTransform().SetLocalEulerAngles({0, 0, 90});
  ExpectBounds(renderer.WorldBounds(), {-0.5f, 1.0f, 0.0f}, {1.0f, 2.0f, 0.0f});
}

// A missing float reads as 0, so HasFloat is what tells it from a stored zero. Setting a name
// again replaces its value, which is why three calls leave two entries.
TEST(MaterialTest, FloatsAreReadAndWrittenByName) {
  Material material;
  EXPECT_FALSE(material.HasFloat("_Width"));
  EXPECT_EQ(material.GetFloat("_Width"), 0.0f);
  material.SetFloat("_Width", 0.25f);
  material.SetFloat("_StartTime", 3.0f);
  material.SetFloat("_Width", 0.5f);
  EXPECT_TRUE(material.HasFloat("_Width"));
  EXPECT_EQ(material.GetFloat("_Width"), 0.5f);
  EXPECT_EQ(material.GetFloat("_StartTime"), 3.0f);
  EXPECT_EQ(material.Floats().size(), 2u);
}

// Scene files: the fields arrive before the creation step, bad values fail the file.
class SpriteRendererFileTest : public ::testing::Test {
 protected:
  // A failed ASSERT in here makes GoogleTest skip the test body, so the tests can rely on both
  // assets being registered.
  void SetUp() override {
    world.Service<ContentLocator>().SetSource(files);
    // Placeholder bytes, not a picture: the tests look at the asset name a sprite keeps, not at
    // pixels.
    files->Add("textures/Hill.png", "png");
    files->Add("Scenes/Level.scene.json", "{}");
    ASSERT_TRUE(world.Service<AssetRegistry>()
                    .AddEntry(AssetEntry{"Hill", "texture", "textures/Hill.png", {}, {}})
                    .Ok());
    // A text asset, needed by the case that names an asset of the wrong type as its texture.
    ASSERT_TRUE(world.Service<AssetRegistry>()
                    .AddEntry(AssetEntry{"Level", "text", "Scenes/Level.scene.json", {}, {}})
                    .Ok());
  }

  // Takes the JSON value of "fields", braces included, and splices it into the scene text
  // unchecked. The closing string ends the component, its list, the object, its list and the
  // document, in that order.
  Result<std::vector<Ref<GameObject>>> Build(const std::string& fields) {
    const std::string text = R"({"objects": [{"name": "Hill", "components": [
        {"type": "SpriteRenderer", "fields": )" +
                             fields + "}]}]}";
    auto document = SceneFile::Load(text, "test.scene.json", ContentContext::Of(world));
    // Parsing and instantiating can both refuse a field. Passing the first error on as this
    // function's result lets a test treat the two alike.
    if (!document) return Fail(document.ErrorMessage());
    return SceneFile::Instantiate(document.Value(), world, world.ActiveScene(),
                                  ContentContext::Of(world));
  }

  World world;
  std::shared_ptr<MemoryContentSource> files = std::make_shared<MemoryContentSource>();
};

TEST_F(SpriteRendererFileTest, ReadsEveryField) {
  auto roots = Build(R"({
      "sprite": {"texture": "Hill", "rect": [16, 0, 256, 128], "pivot": [0, 0.5],
                 "pixelsPerUnit": 64},
      "color": [1, 0.5, 0.25, 1], "sortingOrder": -3, "flipX": true, "flipY": false,
      "material": {"shader": "TapRipple", "floats": {"_Width": 0.2, "_AnimationTime": 0.6}}})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  const auto* renderer = roots->front()->GetComponent<SpriteRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->HasSprite());
  EXPECT_EQ(renderer->sprite->texture, "Hill");
  // The rect is written as x, y, width, height: 16 comes first and 256 third.
  EXPECT_EQ(renderer->sprite->rect.x, 16.0f);
  EXPECT_EQ(renderer->sprite->rect.width, 256.0f);
  EXPECT_EQ(renderer->sprite->pivot, (Vector2{0.0f, 0.5f}));
  EXPECT_EQ(renderer->sprite->pixelsPerUnit, 64.0f);
  EXPECT_EQ(renderer->color, (Color{1.0f, 0.5f, 0.25f, 1.0f}));
  EXPECT_EQ(renderer->sortingOrder, -3);
  // The two flips have different values in the file, so reading one into the other would show.
  EXPECT_TRUE(renderer->flipX);
  EXPECT_FALSE(renderer->flipY);
  EXPECT_EQ(renderer->material.shader, "TapRipple");
  // 0.2 and 0.6 have no exact binary form, hence the tolerant comparison. The colour parts 0.5 and
  // 0.25 are exact and can be compared directly.
  EXPECT_FLOAT_EQ(renderer->material.GetFloat("_Width"), 0.2f);
  EXPECT_FLOAT_EQ(renderer->material.GetFloat("_AnimationTime"), 0.6f);
}

TEST_F(SpriteRendererFileTest, APlainSpriteNeedsNoTextureAndTakesTheDefaults) {
  auto roots = Build(R"({"sprite": {"rect": [0, 0, 300, 100]}})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  const auto* renderer = roots->front()->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(renderer->HasSprite());
  EXPECT_TRUE(renderer->sprite->texture.empty());
  EXPECT_EQ(renderer->sprite->pivot, (Vector2{0.5f, 0.5f}));
  // The file gives no pixelsPerUnit, so this also checks the default of 100: 300 / 100 = 3.
  EXPECT_FLOAT_EQ(renderer->sprite->Size().x, 3.0f);
  EXPECT_EQ(renderer->color, Color::White());
}

struct BadSprite {
  const char* name;
  const char* fields;
  // A part of the expected message, not the whole of it, so the wording around it can change
  // without breaking the case.
  const char* fragment;
};

void PrintTo(const BadSprite& c, std::ostream* os) { *os << c.name; }

class SpriteRendererBadFileTest : public SpriteRendererFileTest,
                                  public ::testing::WithParamInterface<BadSprite> {};

// Besides the fragment of the case, the message has to name the component type, so that whoever
// wrote the scene can find the place.
TEST_P(SpriteRendererBadFileTest, FailsNamingTheFieldAndTheProblem) {
  const BadSprite& bad = GetParam();
  auto roots = Build(bad.fields);
  ASSERT_FALSE(roots.Ok()) << bad.name;
  const std::string& message = roots.ErrorMessage();
  EXPECT_NE(message.find(bad.fragment), std::string::npos) << bad.name << ": " << message;
  EXPECT_NE(message.find("SpriteRenderer"), std::string::npos) << message;
}

// The cases have one fault each and are otherwise valid: the misspelt "pivott" comes with a good
// rect, and the sprite without a rect names a registered texture. A second fault in a case could
// be reported first and hide the one being tested.
INSTANTIATE_TEST_SUITE_P(
    Values, SpriteRendererBadFileTest,
    ::testing::Values(
        BadSprite{"not an object", R"({"sprite": "Hill"})", "expected null or a sprite"},
        BadSprite{"misspelt key", R"({"sprite": {"rect": [0, 0, 1, 1], "pivott": [0, 0]}})",
                  "unknown key \"pivott\""},
        BadSprite{"no rect", R"({"sprite": {"texture": "Hill"}})", "needs \"rect\""},
        BadSprite{"short rect", R"({"sprite": {"rect": [0, 0, 1]}})", "\"rect\" must be"},
        BadSprite{"empty rect", R"({"sprite": {"rect": [0, 0, 0, 10]}})", "positive width"},
        BadSprite{"bad pivot", R"({"sprite": {"rect": [0, 0, 1, 1], "pivot": "middle"}})",
                  "\"pivot\" must be"},
        BadSprite{"zero pixels per unit",
                  R"({"sprite": {"rect": [0, 0, 1, 1], "pixelsPerUnit": 0}})",
                  "\"pixelsPerUnit\" must be a positive number"},
        BadSprite{"unknown texture", R"({"sprite": {"texture": "Sky", "rect": [0, 0, 1, 1]}})",
                  "unknown asset 'Sky'"},
        BadSprite{"texture of another kind",
                  R"({"sprite": {"texture": "Level", "rect": [0, 0, 1, 1]}})", "expected texture"},
        BadSprite{"material float not a number", R"({"material": {"floats": {"_Width": "0.2"}}})",
                  "material float \"_Width\" must be a number"},
        BadSprite{"material misspelt key", R"({"material": {"float": {}}})",
                  "unknown key \"float\""}),
    ::test::ByName);

}  // namespace
}  // namespace engine
