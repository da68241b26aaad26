/*
 * Writes every train car found in the world as a JSON array of records with name, position, state,
 * neighbours and chain, linking cars by object name. The ordered JSON type keeps the keys in the
 * order they are inserted.
 */
#include "app/simulate/CarSnapshot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/trains/Train.h"

namespace app {
namespace {

// The car states in the order the car numbers them.
constexpr const char* kStateNames[] = {"Neutral", "Advance", "Coasting", "Junction", "Clear"};

// A car without a neighbour gets a JSON null, so the front and back keys are present in each
// record.
nlohmann::ordered_json NameOf(const game::Train* car) {
  return car ? nlohmann::ordered_json(car->GetGameObject().Name()) : nlohmann::ordered_json();
}

}  // namespace

nlohmann::ordered_json CarSnapshot(const engine::World& world) {
  nlohmann::ordered_json cars = nlohmann::ordered_json::array();
  for (game::Train* car : world.FindObjectsOfType<game::Train>(true)) {
    const engine::Vector3 p = car->GetTransform().Position();
    nlohmann::ordered_json record = {
        {"name", car->GetGameObject().Name()},
        {"position", {p.x, p.y, p.z}},
        {"state", car->GetStateId()},
    };
    const int state = car->GetStateId();
    // A number outside the table leaves out state_name, while state still holds the raw value.
    if (state >= 0 && state < static_cast<int>(std::size(kStateNames))) {
      record["state_name"] = kStateNames[state];
    }
    record["front"] = NameOf(car->FrontTrain());
    record["back"] = NameOf(car->BackTrain());
    nlohmann::ordered_json chain = nlohmann::ordered_json::array();
    for (game::Train* link : car->GetEnumerator()) chain.push_back(link->GetGameObject().Name());
    record["chain"] = std::move(chain);
    cars.push_back(std::move(record));
  }
  return cars;
}

}  // namespace app
