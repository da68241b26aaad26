// Rail following on the shipped test stage: GetLocationOnRail steps per second of a point
// driven round the stage's loop with the junctions checked, the way a dragged car asks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "game/audio/ResourceLoader.h"
#include "game/rail/RailComponents.h"
#include "game/rail/RailTilemap.h"

namespace {

using engine::Vector3;
using engine::Vector3Int;

// The path is relative to the content root that LoadStage sets, and it also goes to
// SceneFile::Load as the name of the document.
constexpr const char* kStage = "rail/RailTestStage.scene.json";

// Builds the test stage in `world`; null (after logging) when it cannot be read.
game::RailTilemap* LoadStage(engine::World& world) {
  world.Service<engine::Screen>().SetSize(2400, 1080);
  // The root is worked out from this source file's own path, up from bench to its parent and down
  // into content. Where that folder does not exist, the locator's default root is used.
  const auto root = std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
  world.Service<engine::ContentLocator>().SetRoot(
      std::filesystem::exists(root) ? root : engine::ContentLocator::DefaultRoot());
  game::RegisterRailComponents(world.Service<engine::ComponentRegistry>());
  if (auto ok = world.Service<engine::AssetRegistry>().LoadManifest("assets.json"); !ok) {
    engine::Log::Error(ok.ErrorMessage());
    return nullptr;
  }
  game::ResourceLoader::Create();
  auto text = world.Service<engine::ContentLocator>().ReadText(kStage);
  if (!text) {
    engine::Log::Error(text.ErrorMessage());
    return nullptr;
  }
  const auto content = engine::ContentContext::Of(world);
  auto document = engine::SceneFile::Load(text.Value(), kStage, content);
  if (!document) {
    engine::Log::Error(document.ErrorMessage());
    return nullptr;
  }
  if (auto roots =
          engine::SceneFile::Instantiate(document.Value(), world, world.ActiveScene(), content);
      !roots) {
    engine::Log::Error(roots.ErrorMessage());
    return nullptr;
  }
  // The stage is stepped twice before the rail is looked up, so no timed loop starts on a world
  // that has never run a frame.
  world.Step();
  world.Step();
  auto* rail = world.FindWithTag(game::RailTilemap::kTag)->GetComponent<game::RailTilemap>();
  rail->MovableOutside();
  return rail;
}

// The rail centres of the loop, from (8, 0) westwards, taking the through way at junctions.
std::vector<Vector3> LoopCentres(const game::RailTilemap& rail) {
  const engine::Tilemap& map = *rail.GetTilemap();
  auto centre = [&](Vector3Int c) {
    return map.LocalToWorld(ToVector3(c) + Vector3{0.5f, 0.4f, 0});
  };
  std::vector<Vector3> centres;
  // The walk starts as if it had come from the cell to the east. The step back to (9, 0) is
  // therefore refused and the first move cannot go that way.
  Vector3Int previous{9, 0, 0};
  Vector3Int current{8, 0, 0};
  // The test comes after the body because the walk starts on the very cell that ends it. The cap
  // of 200 centres stops a walk that never gets back there.
  do {
    centres.push_back(centre(current));
    const game::TileParam t = rail.GetUnderTile(centre(current));
    Vector3Int next = current;
    const game::JunctionParam* junction = rail.FindJunctionParam(current);
    for (const Vector3Int& d : game::RailTilemap::checkDirections) {
      // The first direction that passes both tests wins, so the order of checkDirections decides
      // where several are open. Each cell visited has to hold a rail tile, as its tile is used
      // directly.
      if (!t.tile->IsMovable(d, t.angle) || current + d == previous) continue;
      // At a junction just the two directions of its through way count, so an open branch is
      // passed by.
      if (junction && d != junction->thisDir && d != junction->movableDir) continue;
      next = current + d;
      break;
    }
    previous = current;
    current = next;
  } while (current != Vector3Int{8, 0, 0} && centres.size() < 200);
  return centres;
}

void BM_GetLocationOnRail(benchmark::State& state) {
  engine::World world;
  game::RailTilemap* rail = LoadStage(world);
  if (!rail) {
    state.SkipWithError("the test stage did not load");
    return;
  }
  const std::vector<Vector3> loop = LoopCentres(*rail);
  // The argument is in hundredths: 5 gives 0.05 cells a call, about 20 calls from one centre to
  // the next, and 30 gives 0.3.
  const float speed = static_cast<float>(state.range(0)) / 100.0f;
  size_t next = 1;
  Vector3 p = loop[0];
  for (auto _ : state) {
    p = rail->GetLocationOnRail(p, loop[next] - p, speed, true);
    // The target moves on only when the point equals the centre exactly, so the drive relies on a
    // step that reaches the centre ending right on it. The modulo leads from the last centre back
    // to the first.
    if (p == loop[next]) next = (next + 1) % loop.size();
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["loopCells"] = static_cast<double>(loop.size());
}
// Per-frame distances in hundredths of a cell: a slow drag and a fast flick.
BENCHMARK(BM_GetLocationOnRail)->Arg(5)->Arg(30);

void BM_IsMovableLocation(benchmark::State& state) {
  engine::World world;
  game::RailTilemap* rail = LoadStage(world);
  if (!rail) {
    state.SkipWithError("the test stage did not load");
    return;
  }
  const std::vector<Vector3> loop = LoopCentres(*rail);
  size_t i = 0;
  for (auto _ : state) {
    // Each query spans two cells of the loop. With n centres, the start n - 1 is paired with
    // centre 1.
    benchmark::DoNotOptimize(rail->IsMovableLocation(loop[i], loop[(i + 2) % loop.size()]));
    i = (i + 1) % loop.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsMovableLocation);

}  // namespace
