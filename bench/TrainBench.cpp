// Per-frame cost of the train logic: a stage of 40 shipped cars on eight lines, four of
// them dragged back and forth by fingers and four flicked to and fro, each pulling its
// chain. Printed beside the 33.3 ms a frame may take at 30 frames per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "engine/tilemap/Tilemap.h"
#include "game/GameComponents.h"
#include "game/audio/ResourceLoader.h"
#include "game/rail/RailTile.h"
#include "game/rail/RailTilemap.h"
#include "game/trains/Train.h"
#include "game/trains/TrainComponents.h"
#include "game/trains/TrainNeutralState.h"

namespace {

using engine::Vector3;

constexpr int kRows = 8;
constexpr int kLength = 30;  // cells per line
constexpr float kFrameBudgetMs = 1000.0f / 30.0f;

// Makes a tile with a single rule, in which the listed neighbour slots must hold the same kind of
// rail and the other slots keep their default. The one tile object is then shared by every cell it
// is set in.
std::shared_ptr<game::RailTile> Piece(const std::string& name, std::initializer_list<int> links) {
  auto tile = std::make_shared<game::RailTile>(name);
  tile->m_DefaultSprite = name;
  game::RailTile::TilingRule rule;
  for (int i : links) rule.m_Neighbors[static_cast<size_t>(i)] = game::RailTile::Neighbor::This;
  tile->m_TilingRules.push_back(rule);
  return tile;
}

Vector3 Centre(int x, int row) { return {x + 0.5f, 0.0f, row * 2 + 0.4f}; }

// Eight lines two cells apart; on each a head with two cars behind it and two single cars.
class TrainStage {
 public:
  // Builds the whole stage in code: services and component types first, then camera and rails, and
  // last the cars, which are placed on rails that already exist. Returns false, after logging any
  // load error, when the stage is not complete.
  bool Load() {
    world.Service<engine::Screen>().SetSize(1280, 720);
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
    world.Service<engine::ContentLocator>().SetRoot(
        std::filesystem::exists(root) ? root : engine::ContentLocator::DefaultRoot());
    auto& registry = world.Service<engine::ComponentRegistry>();
    game::RegisterGameComponents(registry);
    // Registers the train types only if the call above has not already brought them in, so that
    // they are not registered twice.
    if (!registry.Find("Train")) game::RegisterTrainComponents(registry);
    if (auto ok = world.Service<engine::AssetRegistry>().LoadManifest("assets.json"); !ok) {
      engine::Log::Error(ok.ErrorMessage());
      return false;
    }
    game::ResourceLoader::Create();

    auto& cameraObject = world.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    // The camera hangs over the middle of the lines, at x = 30 / 2 = 15 and z = 8, and the pitch
    // of 90 degrees makes it look straight down.
    cameraObject.GetTransform().SetPosition({kLength / 2.0f, 20.0f, kRows});
    cameraObject.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = kRows + 1.0f;

    auto& tileObject = world.CreateGameObject(game::RailTilemap::kTilemapObjectName);
    auto& map = tileObject.AddComponent<engine::Tilemap>();
    map.LayFlat();
    // An end piece links through one slot and a straight through two. The same end piece closes
    // both ends of a line, because the one in the last column is turned by 180 degrees below.
    const auto end = Piece("End", {4});
    const auto straight = Piece("Straight", {3, 4});
    for (int row = 0; row < kRows; ++row) {
      const int y = row * 2;
      map.SetTile({0, y, 0}, end);
      for (int x = 1; x < kLength - 1; ++x) map.SetTile({x, y, 0}, straight);
      map.SetTile({kLength - 1, y, 0}, end);
      map.SetTransformMatrix({kLength - 1, y, 0}, engine::Tilemap::CellRotation(180.0f));
    }
    world.CreateGameObject(game::RailTilemap::kSetsObjectName);
    auto& railObject = world.CreateGameObject("RailTilemap");
    railObject.SetTag(game::RailTilemap::kTag);
    railObject.AddComponent<game::RailTilemap>().SetGridOnCamera(false);

    // The cars are written as scene text and loaded like a stage file, so they are made from their
    // prefabs and not put together by hand.
    std::string scene = R"({"objects": [)";
    const char* colors[] = {"Red", "Blue", "Yellow", "Green", "Orange", "Purple", "Pink", "Red"};
    for (int row = 0; row < kRows; ++row) {
      const std::string color = colors[row];
      auto place = [&](const std::string& prefab, int x, int n) {
        const Vector3 p = Centre(x, row);
        // A comma is due only after a finished object. Before the first one the text still ends in
        // '['.
        if (scene.back() == '}') scene += ",";
        // The line number keeps names apart where a colour comes twice: the two red heads are
        // Red_0_0 and Red_7_0.
        scene += R"({"prefab": ")" + prefab + R"(", "name": ")" + color + "_" +
                 std::to_string(row) + "_" + std::to_string(n) +
                 R"(", "transform": {"position": [)" + std::to_string(p.x) + ", 0, " +
                 std::to_string(p.z) + "]}}";
      };
      place(color + "_Head", 5, 0);
      place(color + "_Car", 6, 1);
      place(color + "_Car", 7, 2);
      place(color + "_Car", 15, 3);
      place(color + "_Car", 22, 4);
    }
    scene += "]}";
    const auto content = engine::ContentContext::Of(world);
    auto document = engine::SceneFile::Load(scene, "TrainBench.scene.json", content);
    if (!document) {
      engine::Log::Error(document.ErrorMessage());
      return false;
    }
    auto roots =
        engine::SceneFile::Instantiate(document.Value(), world, world.ActiveScene(), content);
    if (!roots) {
      engine::Log::Error(roots.ErrorMessage());
      return false;
    }
    // Frame pairs heads[i] with line i, so the roots have to come back in the order in which the
    // text lists them. Each prefab used here must carry a Train, as the pointer is used at once.
    for (const auto& object : roots.Value()) {
      game::Train* car = object->GetComponent<game::Train>();
      cars.push_back(car);
      if (car->IsHead()) heads.push_back(car);
    }
    for (int i = 0; i < 3; ++i) world.Step();
    // A stage short of a car or a head counts as not loaded, so a lighter load is never timed by
    // mistake.
    return cars.size() == kRows * 5 && heads.size() == kRows;
  }

  // One frame: the first four heads follow a finger sweeping 4 cells back and forth over
  // two seconds; the other four are flicked again whenever they come to rest.
  void Frame() {
    const float phase = static_cast<float>(frame % 60) / 60.0f;
    // A triangle wave from 0 to 1 and back over 60 frames. Frame 15 gives 0.5, or 2 cells; frame
    // 30 gives 1, the full 4 cells; frame 45 is back at 0.5.
    const float sweep = phase < 0.5f ? phase * 2.0f : 2.0f - phase * 2.0f;
    for (int i = 0; i < 4; ++i) {
      const Vector3 target = Centre(5, i) + Vector3{sweep * 4.0f + 0.3f, 0.0f, 0.0f};
      // The last argument is how far the finger moved since the previous frame, which is why
      // fingers must hold a sensible start before the first call.
      heads[i]->DragMoveTo(i, target, target - fingers[i]);
      fingers[i] = target;
    }
    for (int i = 4; i < kRows; ++i) {
      // The frame test spaces the flicks out: a head that has come to rest waits up to 14 frames
      // for its next one.
      if (heads[i]->IsState<game::TrainNeutralState>() && frame % 15 == 0) {
        // The flick points towards the far half of the line. A head left of x = 15 goes right and
        // others go left, so it has track ahead of it.
        const float side = heads[i]->GetTransform().Position().x < kLength / 2.0f ? 1.0f : -1.0f;
        heads[i]->BeginCoasting({0.4f * side, 0.0f, 0.0f});
      }
    }
    // Drags and flicks are given before the step, so their effect falls within the same timed
    // frame.
    world.Step();
    ++frame;
  }

  // The world owns the cars. The two lists below hold plain pointers into it and are good only
  // while those objects live.
  engine::World world;
  std::vector<game::Train*> cars;
  std::vector<game::Train*> heads;
  Vector3 fingers[4];
  long frame = 0;
};

void BM_TrainFrame(benchmark::State& state) {
  TrainStage stage;
  if (!stage.Load()) {
    state.SkipWithError("the train stage did not load");
    return;
  }
  // The fingers start on their heads, so the first drag is a short move and not a jump from the
  // origin.
  for (int i = 0; i < 4; ++i) stage.fingers[i] = stage.heads[i]->GetTransform().Position();
  for (int i = 0; i < 60; ++i) stage.Frame();  // every moving chain under way
  double seconds = 0.0;
  double travel = 0.0;  // how far the heads went, to show the cars really move
  std::vector<Vector3> before(stage.heads.size());
  for (auto _ : state) {
    for (size_t i = 0; i < before.size(); ++i)
      before[i] = stage.heads[i]->GetTransform().Position();
    // Only Frame is inside this clock. The position reads around it do count in the benchmark's
    // own time, so frame_ms is the figure to set against the budget.
    const auto start = std::chrono::steady_clock::now();
    stage.Frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (size_t i = 0; i < before.size(); ++i) {
      // Adds up the straight-line moves of all eight heads, so head_cells_per_frame is their sum
      // for a frame, not the mean per head.
      travel += (stage.heads[i]->GetTransform().Position() - before[i]).Magnitude();
    }
  }
  const double frameMs = state.iterations() ? seconds * 1000.0 / state.iterations() : 0.0;
  state.counters["cars"] = static_cast<double>(stage.cars.size());
  state.counters["moving"] = 8;
  state.counters["head_cells_per_frame"] = state.iterations() ? travel / state.iterations() : 0.0;
  state.counters["frame_ms"] = frameMs;
  state.counters["budget_ms"] = kFrameBudgetMs;
  state.counters["budget_used_pct"] = frameMs / kFrameBudgetMs * 100.0;
}
BENCHMARK(BM_TrainFrame)->Unit(benchmark::kMillisecond);

}  // namespace
