#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Prefab.h"
#include "game/GameComponents.h"
#include "game/trains/CarLook.h"
#include "game/trains/TrainColor.h"

namespace game {
namespace {

// Every colour the game knows (the train textures its colour list is made of) has its
// own mark, carried by every car prefab of that colour, engines and cars alike, so a
// child who cannot tell two colours apart can still match their cars.
TEST(CarMarkTest, EveryColourHasItsOwnMarkOnEveryCarPrefabOfIt) {
  engine::World world;
  world.Service<engine::ContentLocator>().SetRoot(RAILBOOK_SOURCE_DIR "/content");
  RegisterGameComponents(world.Service<engine::ComponentRegistry>());
  auto& assets = world.Service<engine::AssetRegistry>();
  ASSERT_TRUE(assets.LoadManifest("assets.json").Ok());

  std::set<std::string> colours;
  for (const auto& entry : assets.Entries()) {
    if (entry.type == "texture" && entry.address.find("Train") != std::string::npos) {
      colours.insert(entry.address);
    }
  }
  ASSERT_GE(colours.size(), 8u);

  std::map<std::string, std::set<CarMark>> marksOf;
  std::map<std::string, int> prefabsOf;
  for (const auto& entry : assets.Entries()) {
    if (entry.type != "prefab") continue;
    auto prefab = assets.LoadNow<engine::Prefab>(entry.address);
    ASSERT_TRUE(prefab) << prefab.ErrorMessage();
    const std::string colour(TrainColor::ColorWord((*prefab)->RootName()));
    if (!colours.count(colour)) continue;
    engine::GameObject& car = (*prefab)->Instantiate(world);
    const CarLook* look = car.GetComponentInChildren<CarLook>();
    ASSERT_NE(look, nullptr) << entry.address;
    EXPECT_NE(look->mark, CarMark::None) << entry.address;
    marksOf[colour].insert(look->mark);
    ++prefabsOf[colour];
  }
  std::map<CarMark, std::string> owner;
  for (const std::string& colour : colours) {
    SCOPED_TRACE(colour);
    ASSERT_GE(prefabsOf[colour], 1) << "no car prefab of this colour";
    ASSERT_EQ(marksOf[colour].size(), 1u) << "the cars of one colour differ in mark";
    const CarMark mark = *marksOf[colour].begin();
    EXPECT_TRUE(owner.emplace(mark, colour).second)
        << "the mark is " << owner[mark] << "'s already";
  }
}

}  // namespace
}  // namespace game
