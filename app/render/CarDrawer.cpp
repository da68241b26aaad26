#include "app/render/CarDrawer.h"

#include <algorithm>

#include "app/render/CarParts.h"
#include "app/render/CoalWagonDrawer.h"
#include "app/render/MainCharacterDrawer.h"
#include "app/render/SceneryDrawer.h"
#include "engine/core/Transform.h"
#include "engine/physics/OrientedBox.h"
#include "game/trains/CarLook.h"
#include "game/trains/TrainMain.h"

namespace app {
namespace {

using engine::Vector3;

void DrawBoxCar(const game::CarLook& look, Renderer3D& renderer) {
  using namespace car_parts;
  const BodyFrame frame = FrameOf(look);
  if (frame.Empty()) return;
  const engine::OrientedBox body = StandBody(renderer, frame, kTwoAxles);
  const float bevel = std::min({frame.size.x, frame.size.y, frame.size.z}) * 0.18f;
  DrawPaintedBody(renderer, body, look.bodyColor, bevel, look.bodyColor, look.hasFace, look.mark,
                  frame.mirror);
}

void DrawCar(const game::CarLook& look, Renderer3D& renderer) {
  switch (look.shape) {
    case game::CarShape::Box:
      DrawBoxCar(look, renderer);
      return;
    case game::CarShape::Hopper:
      DrawCoalWagon(look, renderer);
      return;
    case game::CarShape::Engine:
      DrawMainCharacter(look, renderer);
      return;
  }
}

}  // namespace

bool CarDrawer::HasLook(const engine::GameObject& object) {
  if (object.GetComponentInChildren<game::CarLook>()) return true;
  // A half of the main character: the one model the two halves carry is its look.
  const engine::Transform* parent = object.GetTransform().Parent();
  return parent && parent->GetGameObject().GetComponent<game::TrainMain>() != nullptr;
}

void CarDrawer::Draw(const engine::World& world, Renderer3D& renderer) const {
  for (const game::CarLook* look : world.FindObjectsOfType<game::CarLook>()) {
    // A road car wears a car look too; the scenery drawer draws it as a road vehicle.
    if (SceneryDrawer::Draws(look->GetGameObject())) continue;
    DrawCar(*look, renderer);
  }
}

}  // namespace app
