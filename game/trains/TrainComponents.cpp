/*
 * Registers the train component types with the engine's registry, pairing each class with a text
 * name.
 */
#include "game/trains/TrainComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/trains/CarLook.h"
#include "game/trains/RailCell.h"
#include "game/trains/Train.h"
#include "game/trains/TrainAdvanceState.h"
#include "game/trains/TrainBlack.h"
#include "game/trains/TrainClearState.h"
#include "game/trains/TrainCoastingState.h"
#include "game/trains/TrainJunctionState.h"
#include "game/trains/TrainMain.h"
#include "game/trains/TrainNeutralState.h"
#include "game/trains/WaitConnectActive.h"

namespace game {

void RegisterTrainComponents(engine::ComponentRegistry& registry) {
  // The strings repeat the class names, and for the states and TrainBlack they match what TypeName
  // returns. Scene and prefab files refer to components by text, so renaming a class in C++ must
  // not silently change its string here.
  registry.Register<Train>("Train");
  registry.Register<TrainNeutralState>("TrainNeutralState");
  registry.Register<TrainAdvanceState>("TrainAdvanceState");
  registry.Register<TrainCoastingState>("TrainCoastingState");
  registry.Register<TrainJunctionState>("TrainJunctionState");
  registry.Register<TrainClearState>("TrainClearState");
  registry.Register<CarLook>("CarLook");
  registry.Register<TrainMain>("TrainMain");
  registry.Register<TrainBlack>("TrainBlack");
  registry.Register<WaitConnectActive>("WaitConnectActive");
  registry.Register<RailCell>("RailCell");
}

}  // namespace game
