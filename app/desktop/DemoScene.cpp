/*
 * Puts a scene together from box colliders. AddBox makes one object with one box, and larger
 * things are several boxes under a parent, placed relative to it. The engine and cars therefore
 * all move when DemoShuttle shifts the single train object. The heights are chosen so that stacked
 * parts touch without cutting into each other, which has to be kept when a size changes.
 */
#include "app/desktop/DemoScene.h"

#include <cmath>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace app {
namespace {

using engine::Vector3;

// Rolls its object along x, easing at both ends.
class DemoShuttle final : public engine::Component {
 public:
  // The farthest distance from home to either side, so the whole swing is 5 units long.
  float amplitude = 2.5f;
  float period = 8.0f;  // seconds

  // The swing is centred on where the object stands at Start; a position set from elsewhere later
  // is overwritten by the next Update.
  void Start() override { home_ = GetTransform().LocalPosition(); }
  void Update() override {
    const double t = GetWorld().GetTime().time;
    // Time is cut down to one period in double, so a long run does not cost the float phase its
    // precision. At t = 10 with period 8 the remainder is 2, a quarter turn, and the offset is the
    // full +2.5. The period must not be 0, as fmod would then give NaN.
    const float phase = static_cast<float>(std::fmod(t, period) / period) * 6.2831853f;
    GetTransform().SetLocalPosition(home_ + Vector3{std::sin(phase) * amplitude, 0.0f, 0.0f});
  }
  std::string TypeName() const override { return "DemoShuttle"; }

 private:
  Vector3 home_;
};

engine::GameObject& AddBox(engine::World& world, const std::string& name, Vector3 position,
                           Vector3 size, engine::Transform* parent = nullptr,
                           Vector3 euler = Vector3::Zero()) {
  engine::GameObject& object = world.CreateGameObject(name);
  // The parent comes first, so that the local position and angles set below count from it.
  if (parent) object.GetTransform().SetParent(parent, false);
  object.GetTransform().SetLocalPosition(position);
  object.GetTransform().SetLocalEulerAngles(euler);
  // The size goes into the collider and not into the transform's scale, so child boxes are not
  // stretched by it.
  object.AddComponent<engine::BoxCollider>().size = size;
  return object;
}

// Parts stack without overlapping (wheels, body, roof): boxes are sorted as wholes, and
// boxes that cut into each other cannot be.
void AddCar(engine::World& world, const std::string& color, float x, engine::Transform& train) {
  // Heights meet exactly: wheels from 0.06 to 0.36, body from 0.36 to 1.06, roof from 1.06 to
  // 1.18.
  AddBox(world, "Black_Wheels", {x, 0.21f, 0.0f}, {1.1f, 0.3f, 1.05f}, &train);
  AddBox(world, color + "_Car", {x, 0.71f, 0.0f}, {1.5f, 0.7f, 0.95f}, &train);
  AddBox(world, color + "_Roof", {x, 1.12f, 0.0f}, {1.3f, 0.12f, 1.05f}, &train);
}

}  // namespace

void BuildDemoScene(engine::World& world) {
  world.CreateGameObject("Ground");

  engine::GameObject& cameraObject = world.CreateGameObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.GetTransform().SetPosition({0.0f, 10.0f, -10.0f});
  cameraObject.GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
  cameraObject.AddComponent<engine::Camera>();

  // Rails on the ground, sleepers between them.
  for (float z : {-0.35f, 0.35f}) {
    AddBox(world, "Gray_Rail", {0.0f, 0.04f, z}, {16.0f, 0.08f, 0.1f});
  }
  for (int i = -7; i <= 7; ++i) {
    // A sleeper reaches from z = -0.3 to 0.3, just up to the inner edges of the rails (0.35 - 0.05
    // = 0.3).
    AddBox(world, "Brown_Sleeper", {static_cast<float>(i), 0.015f, 0.0f}, {0.3f, 0.03f, 0.6f});
  }

  engine::GameObject& train = world.CreateGameObject("Train");
  train.AddComponent<DemoShuttle>();
  engine::Transform& t = train.GetTransform();
  AddBox(world, "Black_Wheels", {-2.2f, 0.21f, 0.0f}, {1.4f, 0.3f, 1.05f}, &t);
  AddBox(world, "Red_Engine", {-2.2f, 0.76f, 0.0f}, {1.7f, 0.8f, 0.95f}, &t);
  AddBox(world, "Red_Cab", {-2.65f, 1.51f, 0.0f}, {0.8f, 0.7f, 1.0f}, &t);
  AddBox(world, "Yellow_Chimney", {-1.7f, 1.41f, 0.0f}, {0.3f, 0.5f, 0.3f}, &t);
  // Cars are 1.5 long and stand 1.7 apart, which leaves gaps of 0.2, the same as behind the
  // engine.
  AddCar(world, "Blue", -0.4f, t);
  AddCar(world, "Yellow", 1.3f, t);
  AddCar(world, "Green", 3.0f, t);

  AddBox(world, "White_Platform", {-0.5f, 0.2f, 2.1f}, {6.0f, 0.4f, 1.6f});
  engine::GameObject& station =
      AddBox(world, "Orange_Station", {-0.5f, 0.8f, 3.7f}, {3.0f, 1.6f, 1.4f});
  // The position is relative to the station's centre: 0.8 + 0.95 - 0.15 = 1.6 is the roof's
  // underside and also the station's top.
  AddBox(world, "Red_StationRoof", {0.0f, 0.95f, 0.0f}, {3.4f, 0.3f, 1.8f},
         &station.GetTransform());

  for (Vector3 at : {Vector3{-6.0f, 0.0f, 3.5f}, Vector3{5.0f, 0.0f, 3.2f},
                     Vector3{7.0f, 0.0f, -2.5f}, Vector3{-7.5f, 0.0f, -2.0f}}) {
    engine::GameObject& trunk =
        AddBox(world, "Brown_Trunk", at + Vector3{0.0f, 0.45f, 0.0f}, {0.35f, 0.9f, 0.35f});
    AddBox(world, "Green_Leaves", {0.0f, 1.05f, 0.0f}, {1.3f, 1.2f, 1.3f}, &trunk.GetTransform(),
           {0.0f, 45.0f, 0.0f});
  }
  AddBox(world, "Pink_Flowers", {3.2f, 0.15f, -2.6f}, {0.9f, 0.3f, 0.9f}, nullptr,
         {0.0f, 20.0f, 0.0f});
  AddBox(world, "Purple_Flowers", {-4.0f, 0.15f, -3.0f}, {0.8f, 0.3f, 0.8f}, nullptr,
         {0.0f, -15.0f, 0.0f});
}

}  // namespace app
