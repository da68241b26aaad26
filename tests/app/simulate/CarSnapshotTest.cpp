/*
 * Places three cars on a straight rail and checks the JSON that CarSnapshot makes of them: order,
 * position, state, neighbours, chain and the order of the fields.
 */
#include "app/simulate/CarSnapshot.h"

#include <gtest/gtest.h>

#include "tests/game/trains/TrainTestSupport.h"

namespace app {
namespace {

using game::rail_test::Rail;

TEST(CarSnapshotTest, EveryCarWithItsPlaceStateNeighboursAndChain) {
  game::train_test::TrainStage stage;
  stage.Line(0, 0, 9);
  stage.Build();
  std::vector<game::Train*> placed;
  // A and B stand on adjacent cells and so are coupled from the start, while the gap between 3 and
  // 6 leaves D alone.
  for (auto [name, x] : {std::pair{"A", 2}, {"B", 3}, {"D", 6}}) {
    placed.push_back(&stage.AddCar(Rail(x, 0)));
    placed.back()->GetGameObject().SetName(name);
  }
  stage.world.Step();

  const nlohmann::ordered_json cars = CarSnapshot(stage.world);
  ASSERT_EQ(cars.size(), 3u);
  EXPECT_EQ(cars[0]["name"], "A");
  // Exact: the log is compared between runs.
  const engine::Vector3 a = placed[0]->GetTransform().Position();
  EXPECT_EQ(cars[0]["position"], (nlohmann::ordered_json{a.x, a.y, a.z}));
  EXPECT_NEAR(cars[0]["position"][0].get<double>(), Rail(2, 0).x, 1e-4);
  EXPECT_EQ(cars[0]["state"], 0);
  EXPECT_EQ(cars[0]["state_name"], "Neutral");
  EXPECT_TRUE(cars[0]["front"].is_null());
  EXPECT_EQ(cars[0]["back"], "B");
  EXPECT_EQ(cars[1]["front"], "A");
  // Every car of a chain reports the whole chain from its front car, so A and B give the same
  // list. A lone car's chain holds just itself.
  EXPECT_EQ(cars[1]["chain"], (nlohmann::ordered_json{"A", "B"}));
  EXPECT_EQ(cars[0]["chain"], (nlohmann::ordered_json{"A", "B"}));
  EXPECT_EQ(cars[2]["chain"], (nlohmann::ordered_json{"D"}));
  // The fields come in the documented order.
  std::vector<std::string> keys;
  // ordered_json keeps the order of insertion; plain nlohmann::json would sort the keys and hide a
  // change of order.
  for (const auto& [key, value] : cars[0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "position", "state", "state_name", "front",
                                            "back", "chain"}));
}

}  // namespace
}  // namespace app
