/*
 * Collects, as lines of text, what is wrong with a stage before play. The cars are first grouped
 * by colour to find lone cars and a stage already solved, which needs neither rails nor camera.
 * Each car's place is then held against the rail map and the camera's view. Problems pile up
 * instead of ending the check at the first one; only a missing rail map or camera cuts it short.
 */
#include "app/solver/StageCheck.h"

#include <cstdio>
#include <utility>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/platform/Screen.h"
#include "game/flow/GameModePuzzle.h"
#include "game/rail/MathUtility.h"
#include "game/rail/RailTilemap.h"
#include "game/trains/Train.h"
#include "game/trains/TrainColor.h"

namespace app {
namespace {

using engine::Vector3;

// Half a cell around a car's place: a car fits there.
constexpr float kFootprint = 0.5f;

// Writes x and z to one decimal and leaves the height out: x 3 and z -1.5 give "(3.0, -1.5)".
std::string Place(Vector3 at) {
  char text[48];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(at.x),
                static_cast<double>(at.z));
  return text;
}

// Tries the four corners of the car's square on the ground: a car at x 3 is tested at 2.5 and 3.5,
// and one corner outside is enough to fail. The edges of `show` count as inside, and it must be in
// viewport units like the corners.
bool InView(const engine::Camera& camera, const engine::Rect& show, Vector3 at) {
  for (float dx : {-kFootprint, kFootprint}) {
    for (float dz : {-kFootprint, kFootprint}) {
      const Vector3 v = camera.WorldToViewportPoint(at + Vector3{dx, 0.0f, dz});
      if (v.x < show.xMin() || v.x > show.xMax() || v.y < show.yMin() || v.y > show.yMax()) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> StartProblems(engine::World& world) {
  std::vector<std::string> problems;
  const auto& screen = world.Service<engine::Screen>();
  const std::string size = std::to_string(screen.Width()) + "x" + std::to_string(screen.Height());
  const std::vector<game::Train*> trains = world.FindObjectsOfType<game::Train>();
  if (trains.empty()) problems.push_back("the stage has no cars");

  // The colours in the order their first cars come.
  std::vector<std::pair<int, std::vector<const game::Train*>>> colours;
  for (const game::Train* train : trains) {
    auto group = colours.begin();
    while (group != colours.end() && group->first != train->TrainColorType()) ++group;
    if (group == colours.end()) {
      colours.push_back({train->TrainColorType(), {}});
      // push_back may move the storage and leave the old iterator invalid, so it is taken anew.
      group = std::prev(colours.end());
    }
    group->second.push_back(train);
  }
  // Starting from true with no cars would skip the loop and report an empty stage as clear as
  // well.
  bool clear = !trains.empty();
  for (const auto& [colour, cars] : colours) {
    if (cars.size() == 1) {
      const std::string& name = cars.front()->GetGameObject().Name();
      problems.push_back("colour '" + std::string(game::TrainColor::ColorWord(name)) +
                         "' has one car only (" + name + "): it has nothing to couple with");
    }
    // One colour still in pieces settles it, and IsOneRun is not asked for the colours after it.
    clear = clear && game::GameModePuzzle::IsOneRun(cars);
  }
  if (clear) problems.push_back("the stage is clear before the first touch");

  const auto* rail = world.FindObjectOfType<game::RailTilemap>();
  const engine::Camera* camera = engine::Camera::Main();
  // The car checks below dereference both, so they cannot run without them; the colour problems
  // found so far are still returned.
  if (!rail || !camera) {
    problems.push_back("the stage has no rail map or no main camera");
    return problems;
  }
  const engine::Rect show = game::MathUtility::GetShowRect();
  for (const game::Train* train : trains) {
    const std::string& name = train->GetGameObject().Name();
    const Vector3 at = train->GetTransform().Position();
    const game::TileParam under = rail->GetUnderTile(at);
    // A car off the rails gets this line alone, so the loop adds at most one line per car.
    if (!under.tile) {
      problems.push_back(name + " stands off the rails at " + Place(at));
    } else if (!rail->RailParams().count(rail->GetLocalLocation(at)) ||
               !InView(*camera, show, at)) {
      // Reached when the car's cell is not in RailParams or when a corner falls outside the view,
      // so a car whose whole square is on screen can still be named here.
      problems.push_back(name + " at " + Place(at) + " is not wholly in view at " + size);
    }
  }
  return problems;
}

}  // namespace app
