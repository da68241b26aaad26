/*
 * Loads a small stage base from JSON text into a fresh world and checks where its children stand
 * straight after instantiation, with no world step in between. The stage component types are
 * registered first, because the JSON names StageView by its type string.
 */
#include "game/stage/StageView.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "game/stage/StageComponents.h"

namespace game {
namespace {

// The stage base's camera and ground strip stand over the point the stage names, at the
// heights the base gives them; the rest of the base stays where it is.
TEST(StageViewTest, CentresTheCameraAndTheGroundOverItsPoint) {
  engine::World world;
  RegisterStageComponents(world.Service<engine::ComponentRegistry>());
  const auto content = engine::ContentContext::Of(world);
  auto document = engine::SceneFile::Load(R"({"objects": [{
      "name": "Stage",
      "components": [{"type": "StageView", "fields": {"center": [9.0, 3.4]}}],
      "children": [
        {"name": "Main Camera", "transform": {"position": [9.5, 10, 3.4], "rotation": [90, 0, 0]}},
        {"name": "BgGrassField", "transform": {"position": [1, -0.05, 2]}},
        {"name": "RailTile", "transform": {"rotation": [90, 0, 0]}}
      ]}]})",
                                          "stage.scene.json", content);
  ASSERT_TRUE(document) << document.ErrorMessage();
  auto roots =
      engine::SceneFile::Instantiate(document.Value(), world, world.ActiveScene(), content);
  ASSERT_TRUE(roots) << roots.ErrorMessage();
  const engine::Transform& stage = roots.Value().front()->GetTransform();
  // The second number of center is a world z, not a height: [9.0, 3.4] gives x 9 and z 3.4, while
  // y keeps the 10 of the JSON.
  const engine::Vector3 camera = stage.Find("Main Camera")->Position();
  EXPECT_FLOAT_EQ(camera.x, 9.0f);
  EXPECT_FLOAT_EQ(camera.y, 10.0f);
  EXPECT_FLOAT_EQ(camera.z, 3.4f);
  // The strip starts at x 1 and z 2, so both axes have to change here; the camera's z was 3.4 from
  // the start.
  const engine::Vector3 ground = stage.Find("BgGrassField")->Position();
  EXPECT_FLOAT_EQ(ground.x, 9.0f);
  EXPECT_FLOAT_EQ(ground.y, -0.05f);
  EXPECT_FLOAT_EQ(ground.z, 3.4f);
  EXPECT_EQ(stage.Find("RailTile")->Position(), engine::Vector3::Zero());
}

}  // namespace
}  // namespace game
