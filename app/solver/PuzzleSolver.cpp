/*
 * Works a stage only by queuing finger touches and stepping the world, and reads trains, rails and
 * cars between frames to decide the next touch. Solve runs the phases in a fixed order: wait,
 * close the start window, clear the roads, split locked chains, then plan and play drags until the
 * stage is clear. Every frame goes through Step, which counts it against one budget, so a false
 * from any helper may simply mean that the frames are used up. Settle separates the phases,
 * because each plan is made from the positions the trains hold at that moment.
 */
#include "app/solver/PuzzleSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "app/solver/RailRoutes.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameModePuzzle.h"
#include "game/rail/RailTilemap.h"
#include "game/stage/Car.h"
#include "game/trains/Train.h"
#include "game/ui/UISystem.h"

namespace app {
namespace {

using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using engine::Vector3Int;

// How far the finger moves on the ground per frame: a calm child's drag.
constexpr float kFingerStep = 0.2f;
// The car lags behind the finger, so the finger goes this far past the car it aims at.
constexpr float kPast = 1.5f;
// Frames the finger waits on the end of its way for the coupling.
constexpr int kHoldLimit = 120;
// A flick is measured over the last moves of a finger: resting first lifts it calmly.
constexpr int kRestFrames = 3;
// The most frames Settle gives the trains to come to rest after one action.
constexpr int kSettleLimit = 150;
// Caps two separate loops in Solve: the pulls on locked chains and the coupling drags each get
// this many.
constexpr int kDragLimit = 64;
// How far past the first free place a road car is driven, clear of the rails.
constexpr float kRoadPast = 0.3f;
// Finger steps that pull a car off a locked chain: a cell and a half.
constexpr int kSplitSteps = 8;
// The start window counts as open while either of these scenes is loaded.
constexpr const char* kStartWindows[] = {"StageUI_Start", "StageUI_Easy"};
// These two are compared with Train::GetStateId in Settle: a train in either state counts as at
// rest, one in any other state keeps it waiting.
constexpr int kNeutralState = 0;
constexpr int kClearState = 4;

// The cars of a chain in order, from `end` (an end of it) to the other end.
std::vector<game::Train*> ChainFrom(game::Train& end) {
  // Follows the links away from the car it came from, since neighbouring cars may face opposite
  // ways and front alone gives no direction. At an end with no front link, null equals the initial
  // `previous`, so the walk takes the back link. Started in the middle of a chain, it covers only
  // the cars on one side.
  std::vector<game::Train*> chain;
  game::Train* previous = nullptr;
  for (game::Train* car = &end; car;) {
    chain.push_back(car);
    game::Train* next = car->FrontTrain() != previous ? car->FrontTrain() : car->BackTrain();
    // Stops when both links name the car just left, which would otherwise send the walk back and
    // forth.
    if (next == previous) next = nullptr;
    previous = car;
    car = next;
    if (chain.size() > 1024) break;  // links are symmetric and open; this only guards
  }
  return chain;
}

bool SameChain(game::Train& a, const game::Train& b) {
  // `a` may stand in the middle, so the first walk finds an end and the second lists the whole
  // chain from there. For A-B-C asked from B, the first walk may give B, C; starting again at C
  // gives C, B, A.
  const std::vector<game::Train*> chain = ChainFrom(*ChainFrom(a).back());
  return std::find(chain.begin(), chain.end(), &b) != chain.end();
}

std::vector<const game::Train*> ColourOf(const std::vector<game::Train*>& trains, int colour) {
  std::vector<const game::Train*> cars;
  for (const game::Train* train : trains) {
    if (train->TrainColorType() == colour) cars.push_back(train);
  }
  return cars;
}

bool HasMover(const std::vector<game::Train*>& chain) {
  return std::any_of(chain.begin(), chain.end(),
                     [](const game::Train* car) { return car->IsManipulator(); });
}

// Whether a road car whose box stands at depth `z` covers the rail line of a rail cell
// beside it: trains run into it there.
bool BlocksRails(const game::Car& car, const game::RailTilemap& rail, float z) {
  const auto* box = car.GetGameObject().GetComponent<engine::BoxCollider>();
  // A car without a box collider never counts as blocking.
  if (!box) return false;
  const engine::OrientedBox b = box->WorldBox();
  // Only x comes from the box's present place; depth is the caller's `z`, so ClearRoad can test
  // places the car has not reached yet.
  const float x = b.center.x;
  const RailRoutes routes(rail);
  for (const auto& [cell, param] : rail.RailParams()) {
    const Vector3 c = routes.Center(cell);
    // The box is widened by half a unit in x to reach the cells beside the road, and by a thin
    // margin in z. With half extents of 0.5 and 1.0, a cell blocks when its centre is less than
    // 1.0 away in x and less than 1.05 in z.
    if (std::abs(c.x - x) < b.halfExtents.x + 0.5f && std::abs(c.z - z) < b.halfExtents.z + 0.05f) {
      return true;
    }
  }
  return false;
}

bool IsLoaded(const engine::World& world, const std::string& name) {
  const auto* scenes = world.FindService<engine::SceneManager>();
  // A world without a scene manager, or a name it does not find, reads as not loaded.
  const engine::Scene* scene = scenes ? scenes->GetSceneByName(name) : nullptr;
  return scene && scene->IsLoaded();
}

}  // namespace

bool PuzzleSolver::Step() {
  // Once the budget is spent the world is no longer stepped, so each loop that tests this result
  // ends. Solve resets both counters before its first step.
  if (frames_ >= frameLimit_) return false;
  world_.Step();
  ++frames_;
  return true;
}

bool PuzzleSolver::Touch(TouchPhase phase, Vector2 screen) {
  // The touch must be set before the step, because it applies to the next frame. False means that
  // frame was never run.
  world_.Service<engine::TouchDevice>().SetNextFrameTouches({{0, phase, screen}});
  return Step();
}

Vector2 PuzzleSolver::ScreenOf(Vector3 ground) const {
  // Projects through the main camera as it stands now, so callers convert each ground point just
  // before its touch instead of keeping screen points for a whole drag.
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return {};
  const Vector3 p = camera->WorldToScreenPoint(ground);
  return {p.x, p.y};
}

Vector2 PuzzleSolver::FreeScreenPoint() const {
  const auto& screen = world_.Service<engine::Screen>();
  const Vector2 size{static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
  // Along the edges, away from the menu button in the upper left corner.
  constexpr Vector2 kCandidates[] = {{0.5f, 0.05f},  {0.95f, 0.05f}, {0.95f, 0.5f},
                                     {0.95f, 0.95f}, {0.5f, 0.95f},  {0.3f, 0.05f}};
  Vector2 best = {size.x * 0.5f, size.y * 0.05f};
  // Below any real distance, so the first candidate always replaces the starting value.
  float bestDistance = -1.0f;
  for (Vector2 candidate : kCandidates) {
    const Vector2 point{candidate.x * size.x, candidate.y * size.y};
    float nearest = std::numeric_limits<float>::max();
    for (const game::Train* train : world_.FindObjectsOfType<game::Train>()) {
      nearest = std::min(nearest, (ScreenOf(train->GetTransform().Position()) - point).Magnitude());
    }
    // Keeps the point whose nearest train is farthest away, so the tap does not land on a car.
    // With nearest trains at 80, 200 and 150 pixels, the second point wins. Without trains all
    // candidates tie and the first stays.
    if (nearest > bestDistance) {
      best = point;
      bestDistance = nearest;
    }
  }
  return best;
}

bool PuzzleSolver::ReadyToPlay() const {
  const game::UISystem* ui = game::UISystem::Get();
  const bool window = IsLoaded(world_, kStartWindows[0]) || IsLoaded(world_, kStartWindows[1]);
  // The fade panel must exist and be inactive, so the tap is not sent while the panel is still up.
  return window && ui && ui->IsSetuped() && ui->FadePanel() && !ui->FadePanel()->ActiveSelf() &&
         world_.FindObjectOfType<game::GameModePuzzle>() != nullptr;
}

bool PuzzleSolver::IsClear() const {
  const game::GameModePuzzle* mode = world_.FindObjectOfType<game::GameModePuzzle>();
  // Without a puzzle mode in the world the stage counts as not clear.
  return mode && mode->IsClear();
}

bool PuzzleSolver::ClearRoad(game::Car& car, std::string& error) {
  const game::RailTilemap* rail = world_.FindObjectOfType<game::RailTilemap>();
  const std::string& name = car.GetGameObject().Name();
  const Vector3 at = car.GetTransform().Position();
  // True also covers a car that needs no drag. On false, a filled `error` tells what went wrong,
  // and an empty one means the frames ran out; Solve relies on that difference.
  if (!rail || !BlocksRails(car, *rail, at.z)) return true;
  // The nearest depth along the road where the car leaves the rails free.
  const float lo = std::min(car.MoveTop(), car.MoveBottom());
  const float hi = std::max(car.MoveTop(), car.MoveBottom());
  float best = at.z;
  float bestDistance = std::numeric_limits<float>::max();
  // Samples the road every 0.05 units; the small allowance keeps the far end in when adding up the
  // steps rounds slightly above it. From z = 2.0 with free places at 0.5 and 3.0, the distances
  // are 1.5 and 1.0, so 3.0 is taken.
  for (float z = lo; z <= hi + 0.001f; z += 0.05f) {
    if (!BlocksRails(car, *rail, z) && std::abs(z - at.z) < bestDistance) {
      best = z;
      bestDistance = std::abs(z - at.z);
    }
  }
  // The distance is untouched only if every sampled depth blocks the rails.
  if (bestDistance == std::numeric_limits<float>::max()) {
    error = name + " has nowhere off the rails to go on its road";
    return false;
  }
  // The car follows from the finger's second move on, so the finger goes that much
  // further, and a little more: the road's end holds the car.
  const float to = best + (best > at.z ? 1.0f : -1.0f) * (kRoadPast + 2.0f * kFingerStep);
  const Vector3 from{at.x, at.y, at.z};
  if (!Touch(TouchPhase::Began, ScreenOf(from))) return false;
  // Rounding down makes the steps slightly longer than kFingerStep: 1.7 units become 8 moves of
  // about 0.21. The minimum of one keeps the division below from dividing by zero.
  const int steps = std::max(1, static_cast<int>(std::abs(to - at.z) / kFingerStep));
  for (int s = 1; s <= steps; ++s) {
    const float t = static_cast<float>(s) / static_cast<float>(steps);
    if (!Touch(TouchPhase::Moved, ScreenOf({at.x, at.y, at.z + (to - at.z) * t}))) return false;
  }
  const Vector2 end = ScreenOf({at.x, at.y, to});
  for (int i = 0; i < kRestFrames; ++i) {
    if (!Touch(TouchPhase::Stationary, end)) return false;
  }
  if (!Touch(TouchPhase::Ended, end)) return false;
  // Judges by where the car really stands after the lift, since the finger's way does not prove
  // that the car followed.
  if (BlocksRails(car, *rail, car.GetTransform().Position().z)) {
    error = "the drag of " + name + " did not take it off the rails";
    return false;
  }
  return true;
}

bool PuzzleSolver::TouchTwo(TouchPhase phase0, Vector2 screen0, TouchPhase phase1,
                            Vector2 screen1) {
  // Both fingers go in one call, so a single step carries them together.
  world_.Service<engine::TouchDevice>().SetNextFrameTouches(
      {{0, phase0, screen0}, {1, phase1, screen1}});
  return Step();
}

bool PuzzleSolver::Split(game::Train& end, std::string& error) {
  const std::vector<game::Train*> chain = ChainFrom(end);
  // A car on its own has nothing to part from, which counts as success. As in ClearRoad, false
  // with an empty `error` means the frames ran out.
  if (chain.size() < 2) return true;
  game::Train& held = *chain[0];
  game::Train& pulled = *chain[1];
  const std::string line = pulled.GetGameObject().Name() + " off " + held.GetGameObject().Name();
  const Vector3 from = pulled.GetTransform().Position();
  // Points from the held car to its neighbour, so the pull runs straight away from the finger that
  // holds.
  const Vector3 away = (from - held.GetTransform().Position()).Normalized();
  const Vector2 hold = ScreenOf(held.GetTransform().Position());
  if (!TouchTwo(TouchPhase::Began, hold, TouchPhase::Began, ScreenOf(from))) return false;
  Vector3 finger = from;
  // The link is tested before each move, so the finger stops once the two part and goes at most 8
  // * 0.2 = 1.6 units.
  for (int i = 0; i < kSplitSteps && SameChain(held, pulled); ++i) {
    finger = finger + away * kFingerStep;
    if (!TouchTwo(TouchPhase::Stationary, hold, TouchPhase::Moved, ScreenOf(finger))) return false;
  }
  for (int i = 0; i < kRestFrames; ++i) {
    if (!TouchTwo(TouchPhase::Stationary, hold, TouchPhase::Stationary, ScreenOf(finger))) {
      return false;
    }
  }
  if (!TouchTwo(TouchPhase::Ended, hold, TouchPhase::Ended, ScreenOf(finger))) return false;
  // Tested after both fingers have lifted, so the result describes the chain that is left behind.
  if (SameChain(held, pulled)) {
    error = "pulling " + line + " did not part them";
    return false;
  }
  return true;
}

bool PuzzleSolver::PlanDrag(Drag& drag, bool fetch) const {
  const game::RailTilemap* rail = world_.FindObjectOfType<game::RailTilemap>();
  // `drag` must come in empty, because the final return reads `touched` to tell whether a plan was
  // found. When none is found it stays as it was, which lets Solve pass the same one in again with
  // `fetch`.
  if (!rail) return false;
  const RailRoutes routes(*rail);
  const std::vector<game::Train*> trains = world_.FindObjectsOfType<game::Train>();
  std::unordered_map<Vector3Int, const game::Train*> standing;
  for (const game::Train* train : trains) {
    standing[routes.CellOf(train->GetTransform().Position())] = train;
  }
  // A cell holding any train is closed, the cars of the dragged chain included.
  const auto open = [&standing](Vector3Int cell) { return standing.count(cell) == 0; };

  std::size_t bestCost = std::numeric_limits<std::size_t>::max();
  for (game::Train* end : trains) {
    if (!end->IsTerminal()) continue;
    const int colour = end->TrainColorType();
    // A colour that already forms one run needs no more joining. With `fetch` its train stays a
    // candidate, since it may still go and get others.
    if (!fetch && game::GameModePuzzle::IsOneRun(ColourOf(trains, colour))) continue;
    // The finger takes the chain by its end when that car may pull, else by the nearest
    // car that may, and runs over the cars between to the end.
    const std::vector<game::Train*> chain = ChainFrom(*end);
    const auto mover = std::find_if(chain.begin(), chain.end(),
                                    [](const game::Train* car) { return car->IsManipulator(); });
    if (mover == chain.end()) continue;
    // The number of cars between the chain's end and the car the finger takes: 0 if the end itself
    // may pull, 2 for two plain cars followed by an engine.
    const std::size_t lead = static_cast<std::size_t>(mover - chain.begin());
    for (game::Train* target : trains) {
      // Only the ends of other chains are targets; a car of the same chain is already joined.
      if (!target->IsTerminal()) continue;
      if (std::find(chain.begin(), chain.end(), target) != chain.end()) continue;
      if (fetch) {
        // A car of an unfinished colour whose own train cannot move.
        const int wanted = target->TrainColorType();
        // Once such a car is coupled to a chain that can move, its colour can be dragged by the
        // ordinary plan.
        if (game::GameModePuzzle::IsOneRun(ColourOf(trains, wanted)) ||
            HasMover(ChainFrom(*target))) {
          continue;
        }
      } else if (target->TrainColorType() != colour) {
        continue;
      }
      const std::vector<Vector3Int> route =
          routes.Find(routes.CellOf(end->GetTransform().Position()),
                      routes.CellOf(target->GetTransform().Position()), open);
      // At least two cells are needed, as the last leg's direction is taken from the final two.
      // The cost is the route's cells plus the cars the finger crosses first: 5 cells with a lead
      // of 2 cost 7 and beat 8 cells with no lead. On a tie the earlier plan stays.
      if (route.size() < 2 || route.size() + lead >= bestCost) continue;
      bestCost = route.size() + lead;
      drag.touched = engine::Ref<game::Train>(*mover);
      drag.target = engine::Ref<game::Train>(target);
      drag.path.clear();
      // Counts down from `lead` to 0 without the unsigned index passing below zero. With a lead of
      // 2 the finger visits chain[2], chain[1] and chain[0], then the route.
      for (std::size_t i = lead + 1; i-- > 0;) {
        drag.path.push_back(chain[i]->GetTransform().Position());
      }
      // Starts at 1 because route[0] is the cell of the chain's end, whose position was just
      // added.
      for (std::size_t i = 1; i < route.size(); ++i) drag.path.push_back(routes.Center(route[i]));
      const Vector3 last = routes.Center(route.back());
      const Vector3 before = routes.Center(route[route.size() - 2]);
      drag.path.push_back(last + (last - before).Normalized() * kPast);
      // Counts moves between cells, so a route of 9 cells reads as "over 8 cells".
      drag.line = (*mover)->GetGameObject().Name() + " -> " + target->GetGameObject().Name() +
                  " over " + std::to_string(route.size() - 1) + " cells";
    }
  }
  return static_cast<bool>(drag.touched);
}

bool PuzzleSolver::Play(const Drag& drag) {
  // Asks the game's own links whether the two cars now hang in one chain, and tests both
  // references first on every call.
  const auto joined = [&drag] {
    return drag.target && drag.touched && SameChain(*drag.touched.Get(), *drag.target.Get());
  };
  // The path must not be empty; PlanDrag gives at least three points: the touched car, one route
  // cell and the point past it.
  if (!Touch(TouchPhase::Began, ScreenOf(drag.path.front()))) return false;
  for (std::size_t i = 1; i < drag.path.size(); ++i) {
    const Vector3 from = drag.path[i - 1];
    const Vector3 to = drag.path[i];
    // Each leg gets its own count, so the finger lands exactly on every path point and does not
    // cut corners. A last leg of 1.5 units takes 7 moves; a leg of no length still takes one.
    const int steps = std::max(1, static_cast<int>((to - from).Magnitude() / kFingerStep));
    for (int s = 1; s <= steps; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(steps);
      if (!Touch(TouchPhase::Moved, ScreenOf(from + (to - from) * t))) return false;
    }
  }
  const Vector2 end = ScreenOf(drag.path.back());
  // Waits only while the cars are apart, so a coupling made on the way costs no frames here.
  for (int i = 0; i < kHoldLimit && !joined(); ++i) {
    if (!Touch(TouchPhase::Stationary, end)) return false;
  }
  // Taken while the finger is still down; the rest and the lift follow either way, so a failed
  // drag does not leave the finger on the screen while frames remain. False therefore means no
  // coupling or no frames.
  const bool done = joined();
  for (int i = 0; i < kRestFrames; ++i) {
    if (!Touch(TouchPhase::Stationary, end)) return false;
  }
  return Touch(TouchPhase::Ended, end) && done;
}

bool PuzzleSolver::Settle() {
  const auto still = [this] {
    for (const game::Train* train : world_.FindObjectsOfType<game::Train>()) {
      const int state = train->GetStateId();
      if (state != kNeutralState && state != kClearState) return false;
    }
    return true;
  };
  for (int i = 0; i < kSettleLimit; ++i) {
    // Steps before the first test, so the states read belong to a frame after the last touch.
    // False means the trains kept moving or the budget ended.
    if (!Step()) return false;
    if (still()) return true;
  }
  return still();
}

engine::Result<PuzzleSolver::Report> PuzzleSolver::Solve(int frameLimit) {
  frames_ = 0;
  frameLimit_ = frameLimit;
  const std::string limit = " within " + std::to_string(frameLimit) + " frames";
  while (!ReadyToPlay()) {
    if (!Step()) return engine::Fail("the stage did not get ready to play" + limit);
  }
  // The first touch closes the start window.
  const Vector2 free = FreeScreenPoint();
  // A tap takes two frames, one to land and one to lift, at the same point.
  if (!Touch(TouchPhase::Began, free) || !Touch(TouchPhase::Ended, free)) {
    return engine::Fail("no frames left to close the start window");
  }
  while (IsLoaded(world_, kStartWindows[0]) || IsLoaded(world_, kStartWindows[1])) {
    if (!Step()) return engine::Fail("the start window did not close" + limit);
  }

  Report report;
  for (game::Car* car : world_.FindObjectsOfType<game::Car>()) {
    const game::RailTilemap* rail = world_.FindObjectOfType<game::RailTilemap>();
    // ClearRoad would accept a car that is already clear, but testing here keeps such cars out of
    // the count and the plan.
    if (!rail || !BlocksRails(*car, *rail, car->GetTransform().Position().z)) continue;
    std::string error;
    if (!ClearRoad(*car, error)) {
      return engine::Fail(error.empty() ? "no frames left to drive the road cars off" : error);
    }
    ++report.roadDrags;
    report.plan.push_back(car->GetGameObject().Name() + " off the rails");
    if (!Settle()) return engine::Fail("the cars did not come to rest" + limit);
  }
  // Locked chains, one pull at a time, until none holds two cars.
  for (int pulls = 0; pulls < kDragLimit; ++pulls) {
    game::Train* locked = nullptr;
    for (game::Train* train : world_.FindObjectsOfType<game::Train>()) {
      // Each pull takes one end car off, so a locked chain of four needs three. The search starts
      // afresh every time because the split changes which cars are ends.
      if (train->IsLockConnect() && train->IsTerminal() && !train->IsSingle()) locked = train;
    }
    if (!locked) break;
    std::string error;
    if (!Split(*locked, error)) {
      return engine::Fail(error.empty() ? "no frames left to pull the locked chains apart" : error);
    }
    ++report.splits;
    report.plan.push_back("the locked chain at " + locked->GetGameObject().Name() +
                          " pulled apart");
    if (!Settle()) return engine::Fail("the cars did not come to rest" + limit);
  }
  while (!IsClear()) {
    Drag drag;
    // Fetching is tried only when no two trains of an unfinished colour can be joined directly.
    if (!PlanDrag(drag, false) && !PlanDrag(drag, true)) {
      // Every colour may be one train already, with the check to come this frame.
      for (int i = 0; i < 3 && !IsClear(); ++i) Step();
      if (IsClear()) break;
      return engine::Fail("no drag joins two cars of a colour (after " +
                          std::to_string(report.drags) + " drags)");
    }
    // The drag is planned anew each round, as the last one changed both the chains and the open
    // cells.
    report.plan.push_back(drag.line);
    if (!Play(drag)) {
      return engine::Fail("the drag " + drag.line + " did not couple them (drag " +
                          std::to_string(report.drags + 1) + ")");
    }
    ++report.drags;
    if (!Settle()) return engine::Fail("the cars did not come to rest" + limit);
    if (report.drags >= kDragLimit) {
      return engine::Fail("still not clear after " + std::to_string(kDragLimit) + " drags");
    }
  }
  // Covers every frame since Solve began, the waits for the start window and for rest included.
  report.frames = frames_;
  return report;
}

}  // namespace app
