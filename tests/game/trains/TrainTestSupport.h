#pragma once

// A small rail stage for the train tests, built in code: the rail grid with the shipped
// marker prefabs, a top-down main camera, the touch service, the effect manager with a
// sound player whose sound effects the headless audio backend records, and cars built in
// code (or from the shipped car prefabs).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerLibrary.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/ContentSource.h"
#include "engine/assets/DiskContentSource.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEvent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "engine/tilemap/Tilemap.h"
#include "game/audio/EffectManager.h"
#include "game/audio/ResourceLoader.h"
#include "game/audio/SoundPlayer.h"
#include "game/foundation/LayerName.h"
#include "game/input/InputUtility.h"
#include "game/interaction/PlayerController.h"
#include "game/rail/RailComponents.h"
#include "game/rail/RailTilemap.h"
#include "game/trains/Train.h"
#include "game/trains/TrainComponents.h"
#include "tests/game/rail/RailTestSupport.h"

namespace game::train_test {

using engine::Vector2;
using engine::Vector3;
using engine::Vector3Int;
using rail_test::ExpectNear;
using rail_test::Rail;

// Files from memory first, then from the shipped content on disk.
class LayeredSource : public engine::ContentSource {
 public:
  explicit LayeredSource(std::filesystem::path root) : disk_(std::move(root)) {}
  void Add(std::string path, std::string text) { memory_.Add(std::move(path), std::move(text)); }

  engine::Result<std::string> ReadText(const std::string& path) const override {
    return memory_.Exists(path) ? memory_.ReadText(path) : disk_.ReadText(path);
  }
  bool Exists(const std::string& path) const override {
    return memory_.Exists(path) || disk_.Exists(path);
  }
  std::string Describe(const std::string& path) const override {
    return memory_.Exists(path) ? path : disk_.Describe(path);
  }

 private:
  engine::MemoryContentSource memory_;
  engine::DiskContentSource disk_;
};

constexpr const char* kSoundPlayerPrefab = R"({"root": {"name": "SoundPlayer", "components": [
  {"type": "AudioSource"}, {"type": "AudioSource"}, {"type": "AudioSource"}, {"type": "SoundPlayer"}]}})";
constexpr const char* kEffectConnectPrefab = R"({"root": {"name": "EffectConnect"}})";

struct CarOptions {
  std::string name = "Red_Car";
  bool manipulator = true;
  bool animator = false;
  Vector3 colliderSize{0.9f, 1.0f, 0.9f};
};

class TrainStage {
 public:
  TrainStage() {
    world.Service<engine::Screen>().SetSize(1280, 720);
    auto& registry = world.Service<engine::ComponentRegistry>();
    RegisterRailComponents(registry);
    RegisterTrainComponents(registry);
    if (!registry.Find("SoundPlayer")) registry.Register<SoundPlayer>("SoundPlayer");

    auto files = std::make_shared<LayeredSource>(RAILBOOK_SOURCE_DIR "/content");
    files->Add("Tests/SoundPlayer.prefab.json", kSoundPlayerPrefab);
    files->Add("Tests/EffectConnect.prefab.json", kEffectConnectPrefab);
    world.Service<engine::ContentLocator>().SetSource(files);
    auto& assets = world.Service<engine::AssetRegistry>();
    EXPECT_TRUE(
        assets.AddEntry({"SetRailGrid", "prefab", "Prefabs/SetRailGrid.prefab.json", {}, {}}));
    EXPECT_TRUE(assets.AddEntry(
        {"SetJunctionDir", "prefab", "Prefabs/SetJunctionDir.prefab.json", {}, {}}));
    EXPECT_TRUE(
        assets.AddEntry({"SoundPlayer", "prefab", "Tests/SoundPlayer.prefab.json", {}, {}}));
    EXPECT_TRUE(assets.AddEntry(
        {"EffectConnect", "prefab", "Tests/EffectConnect.prefab.json", {"Effect"}, {}}));
    AddShippedCarPrefabs(assets);

    auto& cameraObject = world.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({5.0f, 10.0f, 2.5f});
    cameraObject.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    camera = &cameraObject.AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 3.0f;

    auto& tileObject = world.CreateGameObject(RailTilemap::kTilemapObjectName);
    map = &tileObject.AddComponent<engine::Tilemap>();
    map->LayFlat();
    world.CreateGameObject(RailTilemap::kSetsObjectName);

    ResourceLoader::Create();
    InputUtility::Create();
    EffectManager::Create();
  }

  void Place(Vector3Int cell, std::shared_ptr<const RailTile> tile, int rotation = 0) {
    map->SetTile(cell, std::move(tile));
    map->SetTransformMatrix(cell, engine::Tilemap::CellRotation(static_cast<float>(rotation)));
  }

  // A straight line on row y from x0 to x1 with buffer stops at both ends.
  void Line(int y, int x0, int x1) {
    Place({x0, y, 0}, rail_test::End());
    for (int x = x0 + 1; x < x1; ++x) Place({x, y, 0}, rail_test::Straight());
    Place({x1, y, 0}, rail_test::End(), 180);
  }

  // Adds the rail grid and runs frames until its markers (which give the junctions their
  // first branch) and the sound player have arrived; gives the player the sound effects
  // the cars play.
  RailTilemap& Build() {
    auto& object = world.CreateGameObject("RailTilemap");
    object.SetTag(RailTilemap::kTag);
    rail = &object.AddComponent<RailTilemap>();
    auto ready = [&] {
      return world.FindObjectOfType<SoundPlayer>() && rail->IsSetupedRail() &&
             (rail->JunctionParams().empty() || rail->IsSetupedJunction());
    };
    for (int i = 0; i < 10 && !ready(); ++i) world.Step();
    EXPECT_TRUE(ready());
    auto* player = world.FindObjectOfType<SoundPlayer>();
    EXPECT_NE(player, nullptr);
    if (player) {
      for (const char* id : {"SoundConnect", "SoundDisconnect", "SoundCantMove", "SoundRattle"}) {
        player->Ses.push_back(
            std::make_shared<engine::AudioClip>(id, 8000, 1, std::vector<std::int16_t>(800, 100)));
      }
    }
    return *rail;
  }

  // The stage's touch dispatcher, on the object tagged "Player", so that touches drag cars
  // as in a real stage.
  PlayerController& AddPlayerController() {
    auto& player = world.CreateGameObject("Player");
    player.SetTag("Player");
    return player.AddComponent<PlayerController>();
  }

  // The cars of a scene text, in its order.
  std::vector<Train*> InstantiateCars(const std::string& sceneText) {
    std::vector<Train*> cars;
    for (auto& root : Instantiate(sceneText)) {
      if (Train* car = root ? root->GetComponent<Train>() : nullptr) cars.push_back(car);
    }
    return cars;
  }

  // A car built in code: layer Train, a box collider, the model "Animation" as child 0
  // with the body bone at child path 0, 0, 1.
  Train& AddCar(Vector3 position, const CarOptions& options = {}) {
    auto& car = world.CreateGameObject(options.name);
    car.SetLayer(LayerName::Train);
    car.GetTransform().SetPosition(position);
    auto& box = car.AddComponent<engine::BoxCollider>();
    box.center = {0.0f, 0.5f, 0.0f};
    box.size = options.colliderSize;
    auto& model = Child(car, "Animation");
    auto& rig = Child(model, "Rig");
    Child(rig, "Wheels");
    Child(rig, "Body").GetTransform().SetLocalPosition({0.0f, 0.3f, 0.0f});
    if (options.animator) {
      auto controller =
          world.Service<engine::AnimatorControllerLibrary>().Load("animation/Car.controller.json");
      EXPECT_TRUE(controller) << controller.ErrorMessage();
      if (controller) model.AddComponent<engine::Animator>().SetController(controller.Value());
    }
    Train& train = car.AddComponent<Train>();
    train.SetIsManipulator(options.manipulator);
    return train;
  }

  // Something that is not a car: a road car (layer Car) or a wall, standing on the ground
  // at `position` (its box's centre half its height up).
  engine::GameObject& AddBlock(Vector3 position, int layer, Vector3 size = {0.9f, 1.0f, 0.9f}) {
    auto& block = world.CreateGameObject("Block");
    block.SetLayer(layer);
    block.GetTransform().SetPosition(position);
    auto& box = block.AddComponent<engine::BoxCollider>();
    box.center = {0.0f, size.y * 0.5f, 0.0f};
    box.size = size;
    return block;
  }

  // Objects of a scene text (prefab instances of the shipped cars and so on).
  std::vector<engine::Ref<engine::GameObject>> Instantiate(const std::string& sceneText) {
    const auto content = engine::ContentContext::Of(world);
    auto document = engine::SceneFile::Load(sceneText, "test.scene.json", content);
    EXPECT_TRUE(document) << document.ErrorMessage();
    if (!document) return {};
    auto roots =
        engine::SceneFile::Instantiate(document.Value(), world, world.ActiveScene(), content);
    EXPECT_TRUE(roots) << roots.ErrorMessage();
    return roots ? roots.Value() : std::vector<engine::Ref<engine::GameObject>>{};
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step();
  }

  Vector2 ScreenOf(Vector3 ground) const {
    const Vector3 p = camera->WorldToScreenPoint(ground);
    return {p.x, p.y};
  }
  engine::TouchDevice& Touches() { return world.Service<engine::TouchDevice>(); }

  // Finger down on a ground point and up again, one frame each, then a quiet frame.
  void Tap(Vector3 ground, int finger = 0) {
    Touches().Press(finger, ScreenOf(ground));
    Step();
    Touches().Release(finger);
    Step(2);
  }
  // A drag from a ground point through the given steps, one per frame, then the release.
  void Drag(Vector3 from, Vector3 step, int steps, int finger = 0) {
    Touches().Press(finger, ScreenOf(from));
    Step();
    for (int i = 1; i <= steps; ++i) {
      Touches().MoveTo(finger, ScreenOf(from + step * static_cast<float>(i)));
      Step();
    }
    Touches().Release(finger);
    Step(2);
  }

  // One-shot sound effects played so far with this clip.
  std::vector<engine::AudioEvent> Sounds(const std::string& clip) {
    std::vector<engine::AudioEvent> found;
    const auto* audio = world.Service<engine::AudioSystem>().Headless();
    if (!audio) return found;
    for (const auto& e : audio->Events()) {
      if (e.kind == engine::AudioEventKind::OneShot && e.clip == clip) found.push_back(e);
    }
    return found;
  }

  engine::World world;
  engine::Camera* camera = nullptr;
  engine::Tilemap* map = nullptr;
  RailTilemap* rail = nullptr;

 private:
  engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
    auto& child = world.CreateGameObject(name);
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    return child;
  }

  // The shipped car prefabs, by file name ("Prefabs/Cars/Red_Car.prefab.json" is "Red_Car").
  static void AddShippedCarPrefabs(engine::AssetRegistry& assets) {
    const std::filesystem::path folder = RAILBOOK_SOURCE_DIR "/content/Prefabs/Cars";
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
      const std::string name = file.path().filename().string();
      const std::string suffix = ".prefab.json";
      if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix)
        continue;
      const std::string address = name.substr(0, name.size() - suffix.size());
      EXPECT_TRUE(assets.AddEntry({address, "prefab", "Prefabs/Cars/" + name, {}, {}}));
    }
    EXPECT_FALSE(error) << error.message();
  }
};

// A finger on the touch screen that drags a car the way the player controller does: the
// grab stops the car, every later frame feeds the car the finger's ground point and its
// movement since the previous frame, a drag handed over goes on with the new car, and the
// release flicks.
class FingerDrag {
 public:
  FingerDrag(TrainStage& stage, Train& car, int finger, Vector3 ground)
      : stage_(stage), car_(&car), finger_(finger), last_(ground) {
    stage_.Touches().Press(finger_, stage_.ScreenOf(ground));
    car.StopMove(false);
  }

  // The finger's point for the next frame.
  void MoveTo(Vector3 ground) {
    stage_.Touches().MoveTo(finger_, stage_.ScreenOf(ground));
    Train* car = car_.Get();
    if (car && car->IsTouchMovable()) {
      if (Train* next = car->ChangeDragTrain()) car_ = engine::Ref<Train>(next);
      car_->DragMoveTo(finger_, ground, ground - last_);
    }
    last_ = ground;
  }
  void MoveBy(Vector3 delta) { MoveTo(last_ + delta); }

  // Lifts the finger; the next frame reads Ended.
  void Release(float flickSpeed = 0.0f) {
    stage_.Touches().Release(finger_);
    if (Train* car = car_.Get()) car->FrickSpeed(flickSpeed);
  }

  Train* Car() const { return car_.Get(); }
  Vector3 Point() const { return last_; }

 private:
  TrainStage& stage_;
  engine::Ref<Train> car_;
  int finger_;
  Vector3 last_;
};

inline float X(const Train& car) { return car.GetTransform().Position().x; }

// A table of cases played on a straight from x = 0 to 9 on one row, touches going through
// the player controller.
template <class Case>
class StraightStageTest : public testing::TestWithParam<Case> {
 protected:
  explicit StraightStageTest(int row = 0) {
    stage.Line(row, 0, 9);
    stage.AddPlayerController();
    stage.Build();
  }

  TrainStage stage;
};

}  // namespace game::train_test
