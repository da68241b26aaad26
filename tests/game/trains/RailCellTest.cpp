/*
 * Checks that a car can be placed by naming its rail cell instead of a position. The helpers write
 * a small scene with a tile map and prefab cars whose RailCell field is overridden, and the tests
 * read back positions, couplings or the load error. The cell is turned into a place while the file
 * is read, so the map has to be in the same scene.
 */
#include "game/trains/RailCell.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "game/trains/Train.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using train_test::TrainStage;

// A flat rail map and cars given by their cells, as a stage file places them.
std::string SceneWithCars(const std::string& cars, bool withMap = true) {
  // Turned 90 degrees about x so that the map lies flat: a cell's y runs along world z. The text
  // ends in a comma, so at least one car has to follow.
  const std::string map =
      R"({"name": "RailTile", "transform": {"rotation": [90, 0, 0]}, "components": [{"type": "Tilemap"}]},)";
  return std::string(R"({"objects": [)") + (withMap ? map : "") + cars + "]}";
}

// Ends without a comma; callers put one between two cars.
std::string CarOn(const std::string& prefab, const std::string& name, int x, int y) {
  return R"({"prefab": ")" + prefab + R"(", "name": ")" + name +
         R"(", "overrides": [{"type": "RailCell", "fields": {"cell": [)" + std::to_string(x) +
         ", " + std::to_string(y) + "]}}]}";
}

TEST(RailCellTest, StandsTheCarOnTheRailCentreOfItsCell) {
  TrainStage stage;
  // The map is written first, so it is root 0 and the cars start at root 1.
  auto roots = stage.Instantiate(SceneWithCars(CarOn("Red_Car", "TrainRed_2", 7, 2)));
  ASSERT_EQ(roots.size(), 2u);
  const engine::Vector3 at = roots[1]->GetTransform().Position();
  EXPECT_NEAR(at.x, 7.5f, 1e-4f);
  EXPECT_NEAR(at.y, 0.0f, 1e-4f);
  // The rail centre is not the middle of the cell in this direction: row 2 gives 2.4, while column
  // 7 gives 7.5.
  EXPECT_NEAR(at.z, 2.4f, 1e-4f);
  EXPECT_EQ(roots[1]->GetComponent<RailCell>()->Cell(), (engine::Vector2Int{7, 2}));
}

// The place is set while the file is read, before any car wakes: cars on neighbouring
// cells find each other at the start, as at written positions.
TEST(RailCellTest, CarsOnNeighbouringCellsAreCoupledAtTheStart) {
  TrainStage stage;
  auto roots = stage.Instantiate(SceneWithCars(CarOn("Red_Head", "TrainRed_1", 3, 1) + "," +
                                               CarOn("Red_Car", "TrainRed_2", 4, 1)));
  ASSERT_EQ(roots.size(), 3u);
  const Train* head = roots[1]->GetComponent<Train>();
  const Train* car = roots[2]->GetComponent<Train>();
  ASSERT_NE(head, nullptr);
  // The coupling is checked from both ends, as each car keeps its own link.
  EXPECT_EQ(head->BackTrain(), car);
  EXPECT_EQ(car->FrontTrain(), head);
}

TEST(RailCellTest, AFileWithoutARailMapIsRefusedWithTheReason) {
  TrainStage stage;
  const auto content = engine::ContentContext::Of(stage.world);
  // The refusal comes from Load, before anything is instantiated.
  auto document = engine::SceneFile::Load(
      SceneWithCars(CarOn("Red_Car", "TrainRed_2", 1, 1), false), "lonely.scene.json", content);
  ASSERT_FALSE(document);
  EXPECT_EQ(document.ErrorMessage(),
            "lonely.scene.json: object 'TrainRed_2', component 'RailCell', field 'cell': no tile "
            "map on an object named 'RailTile' in this scene to find the cell on");
}

}  // namespace
}  // namespace game
