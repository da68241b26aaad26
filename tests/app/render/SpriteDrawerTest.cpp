#include "app/render/SpriteDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/render/CameraView.h"
#include "app/render/DrawList.h"
#include "app/render/PngWriter.h"
#include "app/render/RgbaImage.h"
#include "app/render/TextureLibrary.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/sprite/SpriteRenderer.h"
#include "tests/app/render/DrawListQueries.h"

namespace app {
namespace {

using engine::Vector2;
using engine::Vector3;

struct Extent {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  Vector2 Center() const { return {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f}; }
};

// The solid part of an item: its feathered rim fades to nothing.
Extent SolidExtent(const DrawList& list, const DrawItem& item) {
  Extent e;
  for (const DrawVertex& v : list.Vertices(item)) {
    if (v.color.a == 0) continue;
    e.minX = std::min(e.minX, v.position.x);
    e.maxX = std::max(e.maxX, v.position.x);
    e.minY = std::min(e.minY, v.position.y);
    e.maxY = std::max(e.maxY, v.position.y);
  }
  return e;
}

// An orthographic camera looking along +z at the x-y plane: 100 output pixels per unit,
// the world origin in the middle of a 400 x 400 picture.
class SpriteDrawerTest : public ::testing::Test {
 protected:
  SpriteDrawerTest() {
    world_.Service<engine::Screen>().SetSize(400, 400);
    engine::GameObject& camera = world_.CreateGameObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    auto& c = camera.AddComponent<engine::Camera>();
    c.orthographic = true;
    c.orthographicSize = 2.0f;
  }

  engine::SpriteRenderer& Sprite(const std::string& name, Vector3 at, Vector2 pixels,
                                 Vector2 pivot = {0.5f, 0.5f}) {
    engine::GameObject& go = world_.CreateGameObject(name);
    go.GetTransform().SetPosition(at);
    auto& r = go.AddComponent<engine::SpriteRenderer>();
    engine::Sprite sprite;
    sprite.rect = {0.0f, 0.0f, pixels.x, pixels.y};
    sprite.pivot = pivot;
    sprite.pixelsPerUnit = 100.0f;
    r.sprite = sprite;
    return r;
  }

  // Unsorted unless asked: items in the order drawn.
  const DrawList& Draw(bool sort = false) {
    list_.Reset(400, 400);
    const CameraView view = CameraView::From(*engine::Camera::Main());
    drawer_.Draw(world_, view, Fog{}, list_, textures_.get());
    if (sort) list_.Sort();
    return list_;
  }

  std::vector<const DrawItem*> World() const { return test::ItemsOn(list_, DrawLayer::World); }

  // A picture in memory, 4 x 2 texels, registered as a texture asset.
  void AddPicture(const std::string& address) {
    RgbaImage picture;
    picture.width = 4;
    picture.height = 2;
    picture.pixels.assign(4 * 2 * 4, 200);
    auto png = EncodePng(picture);
    ASSERT_TRUE(png.Ok());
    auto files = std::make_shared<engine::MemoryContentSource>();
    files->Add("textures/" + address + ".png", std::string(png->begin(), png->end()));
    world_.Service<engine::ContentLocator>().SetSource(files);
    ASSERT_TRUE(world_.Service<engine::AssetRegistry>()
                    .AddEntry({address, "texture", "textures/" + address + ".png", {}, {}})
                    .Ok());
  }

  engine::World world_;
  DrawList list_;
  SpriteDrawer drawer_;
  std::unique_ptr<TextureLibrary> textures_ = std::make_unique<TextureLibrary>();
};

TEST_F(SpriteDrawerTest, ACardCoversTheSpriteBoundsAboutItsPivotThroughItsTransform) {
  struct Case {
    const char* name;
    Vector3 position;
    Vector3 scale;
    Vector2 pivot;
    bool flipX;
    bool flipY;
    Extent expected;  // output pixels
  };
  // A sprite of 100 x 50 texels at 100 texels a unit: one unit wide, half a unit high.
  const std::vector<Case> cases{
      {"centred", {0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f}, false, false, {150, 175, 250, 225}},
      {"pivot bottom left", {0, 0, 0}, {1, 1, 1}, {0, 0}, false, false, {200, 200, 300, 250}},
      {"moved and scaled", {1, -1, 0}, {2, 2, 1}, {0, 0}, false, false, {300, 100, 500, 200}},
      // Flips mirror about the pivot.
      {"flip x", {0, 0, 0}, {1, 1, 1}, {0, 0}, true, false, {100, 200, 200, 250}},
      {"flip y", {0, 0, 0}, {1, 1, 1}, {0, 0}, false, true, {200, 150, 300, 200}},
      {"mirrored by scale", {0, 0, 0}, {-1, 1, 1}, {0, 0}, false, false, {100, 200, 200, 250}},
  };
  for (const Case& c : cases) {
    engine::SpriteRenderer& r = Sprite("Card", c.position, {100.0f, 50.0f}, c.pivot);
    r.GetTransform().SetLocalScale(c.scale);
    r.flipX = c.flipX;
    r.flipY = c.flipY;
    Draw();
    ASSERT_EQ(World().size(), 1u) << c.name;
    const Extent e = SolidExtent(list_, *World()[0]);
    EXPECT_NEAR(e.minX, c.expected.minX, 0.5f) << c.name;
    EXPECT_NEAR(e.minY, c.expected.minY, 0.5f) << c.name;
    EXPECT_NEAR(e.maxX, c.expected.maxX, 0.5f) << c.name;
    EXPECT_NEAR(e.maxY, c.expected.maxY, 0.5f) << c.name;
    EXPECT_EQ(World()[0]->texture, kWhiteTexture) << c.name;
    world_.DestroyImmediate(r.GetGameObject());  // one sprite per case
  }
}

TEST_F(SpriteDrawerTest, ACardIsRoundedAndSoftInTheRendererColour) {
  engine::SpriteRenderer& r = Sprite("Card", {0, 0, 0}, {100.0f, 100.0f});
  r.color = engine::Color::FromRgba8(40, 160, 220, 128);
  Draw();
  ASSERT_EQ(World().size(), 1u);
  int solid = 0, faded = 0;
  float nearestCorner = 1e9f;
  for (const DrawVertex& v : list_.Vertices(*World()[0])) {
    EXPECT_EQ(v.color.r, 40);
    EXPECT_EQ(v.color.g, 160);
    EXPECT_EQ(v.color.b, 220);
    if (v.color.a == 128) {
      ++solid;
      nearestCorner = std::min(nearestCorner, Vector2::Distance(v.position, {150.0f, 150.0f}));
    } else {
      EXPECT_EQ(v.color.a, 0);
      ++faded;
    }
  }
  EXPECT_GT(solid, 0);
  EXPECT_GT(faded, 0);  // the soft rim
  // The corner is cut round: no solid point reaches the square's corner.
  EXPECT_GT(nearestCorner, 3.0f);
}

TEST_F(SpriteDrawerTest, InvisibleOrMissingSpritesDrawNothing) {
  engine::SpriteRenderer& clear = Sprite("Clear", {0, 0, 0}, {100.0f, 100.0f});
  clear.color.a = 0.0f;
  Sprite("Empty", {0, 0, 0}, {100.0f, 100.0f}).sprite.reset();
  Sprite("Hidden", {0, 0, 0}, {100.0f, 100.0f}).GetGameObject().SetActive(false);
  Sprite("Off", {0, 0, 0}, {100.0f, 100.0f}).SetEnabled(false);
  Draw();
  EXPECT_TRUE(list_.Empty());
  Sprite("Shown", {0, 0, 0}, {100.0f, 100.0f});
  Draw();
  EXPECT_EQ(World().size(), 1u);
}

TEST_F(SpriteDrawerTest, AHigherSortingOrderIsPaintedLaterWhateverItsDistance) {
  struct Case {
    const char* name;
    int nearOrder;  // the sprite nearer to the camera
    int farOrder;
    bool nearLast;
  };
  const std::vector<Case> cases{
      {"equal orders go back to front", 0, 0, true},
      {"the nearer one has the higher order", 0, -3, true},
      {"the farther one has the higher order", 0, 2, false},
  };
  for (const Case& c : cases) {
    // Drawn far one last, so that the adding order alone would put it on top.
    engine::SpriteRenderer& near = Sprite("Near", {0, 0, 1}, {100.0f, 100.0f});
    engine::SpriteRenderer& far = Sprite("Far", {0.2f, 0, 3}, {100.0f, 100.0f});
    near.sortingOrder = c.nearOrder;
    far.sortingOrder = c.farOrder;
    Draw(true);
    const auto items = World();
    ASSERT_EQ(items.size(), 2u) << c.name;
    // The near card sits at x 150..250, the far one at 170..270.
    const bool nearLast = SolidExtent(list_, *items[1]).minX < 160.0f;
    EXPECT_EQ(nearLast, c.nearLast) << c.name;
    // A sort key never lies behind the sprite's own depth: it still goes over what it
    // stands in front of.
    for (const DrawItem* item : items) EXPECT_LE(item->depth, 13.0f + 1e-4f) << c.name;
    world_.DestroyImmediate(near.GetGameObject());
    world_.DestroyImmediate(far.GetGameObject());
  }
}

TEST_F(SpriteDrawerTest, ATextureSpriteShowsItsRectangleOfThePicture) {
  AddPicture("Leaf");
  engine::SpriteRenderer& r = Sprite("Leaf", {0, 0, 0}, {2.0f, 1.0f}, {0, 0});
  r.sprite->texture = "Leaf";
  r.sprite->rect = {2.0f, 1.0f, 2.0f, 1.0f};  // the top right quarter, from the bottom left
  r.sprite->pixelsPerUnit = 2.0f;             // one unit wide, half high
  r.color = engine::Color::FromRgba8(255, 128, 0, 255);
  Draw();
  ASSERT_EQ(World().size(), 1u);
  const DrawItem& item = *World()[0];
  EXPECT_GE(item.texture, TextureLibrary::kFirstId);
  ASSERT_EQ(textures_->Images().size(), 1u);
  EXPECT_EQ(textures_->Images()[0].id, item.texture);
  for (const DrawVertex& v : list_.Vertices(item)) {
    EXPECT_EQ(v.color, (engine::Color32{255, 128, 0, 255}));
    // Left edge u 0.5, right edge u 1; the picture's top row is v 0, its middle v 0.5.
    EXPECT_NEAR(v.uv.x, v.position.x < 250.0f ? 0.5f : 1.0f, 1e-4f);
    EXPECT_NEAR(v.uv.y, v.position.y < 225.0f ? 0.5f : 0.0f, 1e-4f);
  }

  // Flipped, the picture is mirrored too.
  r.flipX = true;
  Draw();
  for (const DrawVertex& v : list_.Vertices(*World()[0])) {
    EXPECT_NEAR(v.uv.x, v.position.x < 150.0f ? 1.0f : 0.5f, 1e-4f);
  }
}

TEST_F(SpriteDrawerTest, APictureThatCannotBeHadDrawsAsACardAndSaysWhy) {
  engine::SpriteRenderer& r = Sprite("Lost", {0, 0, 0}, {100.0f, 100.0f});
  r.sprite->texture = "Nowhere";
  engine::ScopedLogCapture log;
  Draw();
  ASSERT_EQ(World().size(), 1u);
  EXPECT_EQ(World()[0]->texture, kWhiteTexture);
  EXPECT_TRUE(log.Contains("'Nowhere' is not in the asset registry"));
  textures_.reset();  // without a library every sprite is a card
  Draw();
  ASSERT_EQ(World().size(), 1u);
  EXPECT_EQ(World()[0]->texture, kWhiteTexture);
}

}  // namespace
}  // namespace app
