/*
 * Enters the stage component types in the registry, each under a name string.
 */
#include "game/stage/StageComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/stage/Car.h"
#include "game/stage/GotoRight.h"
#include "game/stage/HideClear.h"
#include "game/stage/HideTouch.h"
#include "game/stage/HideTouchSet.h"
#include "game/stage/SetCrossing.h"
#include "game/stage/SetSoftObject.h"
#include "game/stage/SetTouch.h"
#include "game/stage/StageCollision.h"
#include "game/stage/StageView.h"

namespace game {

// The names are literals separate from those the classes return: "Car" here equals Car's TypeName
// only because both are spelled alike, so a rename has to change both. A new type needs its header
// included above and its own line here.
void RegisterStageComponents(engine::ComponentRegistry& registry) {
  registry.Register<SetTouch>("SetTouch");
  registry.Register<SetSoftObject>("SetSoftObject");
  registry.Register<SetCrossing>("SetCrossing");
  registry.Register<Car>("Car");
  registry.Register<GotoRight>("GotoRight");
  registry.Register<HideTouch>("HideTouch");
  registry.Register<HideTouchSet>("HideTouchSet");
  registry.Register<HideClear>("HideClear");
  registry.Register<StageCollision>("StageCollision");
  registry.Register<StageView>("StageView");
}

}  // namespace game
