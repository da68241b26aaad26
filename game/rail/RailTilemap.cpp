/*
 * Sorts the cells of a stage's tile map into playable rail cells, junctions and cells outside the
 * view, then moves points along the rails between them. Awake finds the tile map and Start builds
 * the cell maps, while marker objects arrive later through callbacks that fill in the entries made
 * for them. GetLocationOnRail is the core: it turns a wished direction into one step towards a
 * neighbouring rail centre, and may turn the junction ahead on the way. Cars report themselves
 * with SetTrainOnJunction and SetWind after moving; Update then releases junctions that were left,
 * refreshes the arrows and lets the wind fade. Grid x and y correspond to world x and z wherever
 * directions are converted.
 */
#include "game/rail/RailTilemap.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/MathF.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/tilemap/TileFlags.h"
#include "game/audio/ResourceLoader.h"
#include "game/devtools/SimulationEvents.h"
#include "game/rail/JunctionOccupant.h"
#include "game/rail/MathUtility.h"

namespace game {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using engine::Vector3Int;

namespace {

// Cell corner to rail centre, and corner to cell centre, in the tile map's local frame.
constexpr Vector3 kRailCenter{0.5f, 0.5f + RailTilemap::TileCenterOffsetY, 0.0f};
// Used for the view test and for placing markers; movement uses kRailCenter, which lies 0.1 lower
// in the cell.
constexpr Vector3 kCellCenter{0.5f, 0.5f, 0.0f};

// The axes a move is projected on, straight before diagonal.
constexpr std::array<Vector3, 4> kMoveAxes = {{
    {1.0f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.0f},
    {0.7071f, 0.7071f, 0.0f},
    {0.7071f, -0.7071f, 0.0f},
}};

// Treating tiny values as 0 keeps rounding noise in a projection from turning a straight step into
// a diagonal one.
int StepSign(float value) {
  if (MathUtility::IsNearlyZero(value)) return 0;
  return value > 0.0f ? 1 : -1;
}

// A junction's branch or lock changed, for the simulation log.
void ReportBranch(Vector3Int cell, Vector3Int direction) {
  if (!SimulationEvents::Active()) return;
  SimulationEvents::Emit(
      "junction_switch",
      {{"x", cell.x}, {"y", cell.y}, {"dir_x", direction.x}, {"dir_y", direction.y}});
}

// A null reason leaves the field out of the event.
void ReportLock(Vector3Int cell, bool locked, const char* why) {
  if (!SimulationEvents::Active()) return;
  SimulationEvents::Fields fields{{"x", cell.x}, {"y", cell.y}};
  if (why) fields.emplace_back("reason", why);
  SimulationEvents::Emit(locked ? "junction_lock" : "junction_unlock", fields);
}

// An empty reference is skipped, so callers need not know whether a cell's marker has arrived.
void SetActive(const engine::Ref<GameObject>& object, bool active) {
  if (GameObject* go = object.Get()) go->SetActive(active);
}

Transform* ChildOf(Transform& parent, int index) {
  return index < parent.ChildCount() ? &parent.GetChild(index) : nullptr;
}

// The selected arrow grows and plays its animation; the other shrinks, mirrored, and rests.
void AimArrow(GameObject& arrow, bool selected) {
  // The animation first, so a stopped one leaves the resting pose set below alone.
  if (auto* animation = arrow.GetComponentInChildren<engine::Animator>(true)) {
    animation->SetEnabled(selected);
  }
  Transform* body = ChildOf(arrow.GetTransform(), 0);
  if (!body) return;
  // Both sizes are absolute, so aiming the same arrow twice does not make it grow or shrink
  // further.
  const float scale = selected ? 1.2f : 0.64f;
  body->SetLocalScale({scale, scale, scale});
  if (selected) return;
  if (Transform* tip = ChildOf(*body, 0)) {
    tip->SetLocalPosition(Vector3::Zero());
    // The negative x scale is what mirrors the tip.
    tip->SetLocalScale({-1.3f, 1.3f, 1.0f});
  }
}

}  // namespace

void RailTilemap::Describe(engine::ComponentType<RailTilemap>& type) {
  type.Field("isGridOnCamera", &RailTilemap::isGridOnCamera);
}

void RailTilemap::Awake() {
  GameObject* holder = GetWorld().Find(kTilemapObjectName);
  if (holder) tilemap = engine::Ref<engine::Tilemap>(holder->GetComponent<engine::Tilemap>());
  if (!tilemap) {
    engine::Log::Error(std::string("RailTilemap: no tile map on an object named '") +
                       kTilemapObjectName + "'; the stage has no rails");
  }
}

void RailTilemap::Start() { Construct(); }

// Without a tile map this leaves every cell map empty and both setup flags false, and the queries
// fall back to their no-map results.
void RailTilemap::Construct() {
  engine::Tilemap* map = tilemap.Get();
  if (!map) return;
  if (GameObject* setsObject = GetWorld().Find(kSetsObjectName)) {
    sets = engine::Ref<Transform>(setsObject->GetTransform());
  } else {
    engine::Log::Error(std::string("RailTilemap: no object named '") + kSetsObjectName +
                       "'; markers are placed at the scene root");
  }
  const engine::Rect showRect = MathUtility::GetShowRect();
  // A null camera, whether by setting or because none exists, makes every rail cell count as
  // inside.
  const engine::Camera* camera = isGridOnCamera ? engine::Camera::Main() : nullptr;
  if (isGridOnCamera && !camera) {
    engine::Log::Error("RailTilemap: no main camera; every rail cell counts as inside the view");
  }

  // The marker callbacks can run after this component is gone, so they hold a reference they can
  // test instead of a bare this.
  const engine::Ref<RailTilemap> self(this);
  map->cellBounds().ForEachCell([&](Vector3Int cell) {
    std::shared_ptr<const RailTile> tile = map->GetTile<RailTile>(cell);
    if (!tile) return;
    const Vector3 world = map->LocalToWorld(ToVector3(cell) + kCellCenter);

    bool outside = false;
    if (camera) {
      const Vector3 viewport = camera->WorldToViewportPoint(world);
      outside = !showRect.Contains({viewport.x, viewport.y});
    }
    if (outside) {
      map->SetTileFlags(cell, engine::TileFlags::LockTransform);
      // Dims the cell to 30 percent opacity; MovableOutside uses the outsideTiles list to restore
      // it.
      map->SetColor(cell, engine::Color{1.0f, 1.0f, 1.0f, 0.3f});
      outsideTiles.push_back(cell);
    } else {
      // The entry must exist before the request, because AttachRailMarker ignores a marker whose
      // cell has none. Its presence also marks the cell as playable in GetLocationOnRail, with or
      // without a marker.
      railParams.emplace(cell, RailParam{});
      RequestObject(kRailGridAsset, [self, cell, world](GameObject& marker) {
        if (RailTilemap* rail = self.Get()) rail->AttachRailMarker(cell, world, marker);
      });
    }

    // Junctions are registered regardless of the view test, so one outside the playable area also
    // has a branch and arrows.
    if (tile->IsJunctionTile()) {
      junctionParams.emplace(cell, JunctionParam{});
      RequestObject(kJunctionDirAsset, [self, cell, tile](GameObject& marker) {
        if (RailTilemap* rail = self.Get()) rail->AttachJunctionMarker(cell, tile, marker);
      });
    }
  });
}

// When no loader exists, the cell entries simply keep empty markers. Movement reads the entries
// and not the markers, so the rails still work.
void RailTilemap::RequestObject(const std::string& id, std::function<void(GameObject&)> onLoaded) {
  ResourceLoader* loader = ResourceLoader::Get();
  if (!loader) {
    engine::Log::Error("RailTilemap: no resource loader; '" + id + "' markers are not shown");
    return;
  }
  loader->GetObject(id, std::move(onLoaded), false);
}

void RailTilemap::PlaceUnderSets(GameObject& marker, Vector3 world) const {
  Transform& t = marker.GetTransform();
  if (Transform* parent = sets.Get()) t.SetParent(parent, false);
  // Set after parenting, so the marker ends up at this world point whatever the transform of the
  // parent.
  t.SetPosition(world);
}

void RailTilemap::AttachRailMarker(Vector3Int cell, Vector3 world, GameObject& marker) {
  auto found = railParams.find(cell);
  if (found == railParams.end()) return;
  PlaceUnderSets(marker, world);
  Transform& t = marker.GetTransform();
  // A marker with too few children stays in the scene, but its cell keeps empty references and
  // later show or hide calls skip it.
  if (t.ChildCount() < 2) {
    engine::Log::Error(std::string("RailTilemap: '") + kRailGridAsset +
                       "' needs two children (free and occupied marker), it has " +
                       std::to_string(t.ChildCount()));
    return;
  }
  RailParam& param = found->second;
  param.gridSpriteOff = engine::Ref<GameObject>(t.GetChild(0).GetGameObject());
  param.gridSpriteOn = engine::Ref<GameObject>(t.GetChild(1).GetGameObject());
  SetActive(param.gridSpriteOff, false);
  SetActive(param.gridSpriteOn, false);
  // Turns true with the first marker that is attached, not the last; other cells may still have
  // empty references.
  isSetupedRail = true;
}

void RailTilemap::AttachJunctionMarker(Vector3Int cell, std::shared_ptr<const RailTile> tile,
                                       GameObject& marker) {
  auto found = junctionParams.find(cell);
  engine::Tilemap* map = tilemap.Get();
  if (found == junctionParams.end() || !map) return;
  PlaceUnderSets(marker, map->LocalToWorld(ToVector3(cell) + kCellCenter));
  Transform& t = marker.GetTransform();
  if (t.ChildCount() < 3) {
    engine::Log::Error(std::string("RailTilemap: '") + kJunctionDirAsset +
                       "' needs three children (children 1 and 2 are the arrows), it has " +
                       std::to_string(t.ChildCount()));
    return;
  }
  JunctionParam& junction = found->second;
  junction.arrowSprite0 = engine::Ref<GameObject>(t.GetChild(1).GetGameObject());
  junction.arrowSprite1 = engine::Ref<GameObject>(t.GetChild(2).GetGameObject());
  SetActive(junction.arrowSprite0, false);
  SetActive(junction.arrowSprite1, false);

  const engine::Quaternion rotation = map->GetTransformMatrix(cell).Rotation();
  const int angle = AngleAt(cell);
  bool first = true;
  // The first branch in checkDirections order gets arrow 0 and a later one gets arrow 1. With
  // branches to the right and up, arrow 0 points right and arrow 1 up. Only arrow 0's direction is
  // stored, which is enough to tell which of the two is selected.
  for (const Vector3Int& d : checkDirections) {
    const RailTile::Neighbor kind = tile->GetNeighborType(d, angle);
    if (kind == RailTile::Neighbor::Junction) {
      GameObject* arrow = (first ? junction.arrowSprite0 : junction.arrowSprite1).Get();
      if (arrow) {
        // Grid y becomes world z, so the step (0, 1) aims the arrow along (0, 0, 1).
        arrow->GetTransform().SetRotation(engine::Quaternion::FromToRotation(
            Vector3::Right(), Vector3{static_cast<float>(d.x), 0.0f, static_cast<float>(d.y)}));
      }
      if (first) junction.arrowSprite0dir = d;
      first = false;
    } else if (kind == RailTile::Neighbor::This) {
      junction.thisDir = d;
    }
  }
  // Must come before the call below, which skips aiming the arrows while this flag is false.
  isSetupedJunction = true;

  // Every junction starts on the branch along its tile's own +x axis.
  const Vector3 r = rotation * Vector3::Right();
  // A tile turned by 90 degrees about z has its +x axis at (0, 1, 0), which is passed on as the
  // world direction (0, 0, 1). A branch chosen before the marker arrived is replaced here.
  SetJunctionMovableDir(cell, Vector3{r.x, 0.0f, r.y});
}

int RailTilemap::AngleAt(Vector3Int cell) const {
  const engine::Tilemap* map = tilemap.Get();
  if (!map) return 0;
  const float z = map->GetTransformMatrix(cell).Rotation().EulerAngles().z;
  return engine::MathF::SaturatingToInt(z);  // truncates toward zero
}

// Dereferences the tile map unchecked, so callers must have tested it first, as GetUnderTile does.
Vector3 RailTilemap::RailCenterWorld(Vector3Int cell) const {
  return tilemap->LocalToWorld(RailCenterLocal(cell));
}

// Null means the cell is no junction. The pointer survives later insertions, since unordered_map
// does not move its elements; only erasing the entry would invalidate it.
JunctionParam* RailTilemap::FindJunction(Vector3Int cell) {
  auto found = junctionParams.find(cell);
  return found == junctionParams.end() ? nullptr : &found->second;
}

const JunctionParam* RailTilemap::FindJunctionParam(Vector3Int cell) const {
  auto found = junctionParams.find(cell);
  return found == junctionParams.end() ? nullptr : &found->second;
}

// --- location queries

Vector3Int RailTilemap::GetLocalLocation(Vector3 location) const {
  const engine::Tilemap* map = tilemap.Get();
  const Vector3 local = map ? map->WorldToLocal(location) : location;
  // Subtracting the rail centre offset puts rail centres on whole numbers, so rounding picks the
  // nearest. Local (2.9, 1.2) becomes (2.4, 0.8) and gives cell (2, 1).
  return engine::RoundToInt(local - kRailCenter);
}

// Angle and location are filled in even for a cell without a rail tile, so callers must test the
// tile to know whether there is a rail.
TileParam RailTilemap::GetUnderTile(Vector3 location) const {
  TileParam param;
  const engine::Tilemap* map = tilemap.Get();
  if (!map) return param;
  const Vector3Int cell = GetLocalLocation(location);
  param.tile = map->GetTile<RailTile>(cell);
  param.angle = AngleAt(cell);
  param.location = RailCenterWorld(cell);
  return param;
}

Vector3 RailTilemap::GetLocationOnRail(Vector3 currentLocation, Vector3 moveDirection, float speed,
                                       bool isCheckJunction) {
  // Written as a negation so that a NaN speed also returns the point unchanged.
  if (!(speed > 0.0f)) return currentLocation;
  engine::Tilemap* map = tilemap.Get();
  if (!map) return Vector3::Zero();

  // The map's own point conversion, built once for the point and the direction.
  const engine::Matrix4x4 toLocal = map->GetTransform().WorldToLocalMatrix();
  // From here to the final conversion, rail centres sit on whole coordinates: cell (2, 1) has its
  // centre at (2, 1).
  const Vector3 p = toLocal.MultiplyPoint3x4(currentLocation) - kRailCenter;
  const Vector3Int c = engine::RoundToInt(p);
  const std::shared_ptr<const RailTile> tile = map->GetTile<RailTile>(c);
  if (!tile) return Vector3::Zero();

  // A direction, so without the map's translation.
  const Vector3 direction = toLocal.MultiplyVector(moveDirection);
  std::array<Vector3, 4> candidates;
  for (size_t i = 0; i < kMoveAxes.size(); ++i) {
    // Each projection is one possible step, and its length says how well it fits the wish. For
    // (0.9, 0.3) the lengths are 0.9, 0.3, about 0.85 and about 0.42, so the steps are tried as
    // (1, 0), (1, 1), (1, -1), (0, 1). A projection never points against the wish, so reversing is
    // not tried.
    candidates[i] = engine::Project(direction, kMoveAxes[i]);
  }
  // Longest first; equal lengths keep the axis order (an insertion sort is stable).
  for (size_t i = 1; i < candidates.size(); ++i) {
    for (size_t j = i; j > 0 && candidates[j].SqrMagnitude() > candidates[j - 1].SqrMagnitude();
         --j) {
      std::swap(candidates[j], candidates[j - 1]);
    }
  }

  const int angle = AngleAt(c);
  // Turning the check off ignores only the junction the point stands on; one ahead can still be
  // turned below.
  const JunctionParam* here = isCheckJunction ? FindJunction(c) : nullptr;
  // While this holds, cells missing from railParams are closed even though they have tiles.
  const bool closeOutside = isGridOnCamera && !isMovableOutside;
  bool accepted = false;
  Vector3Int step;
  for (const Vector3& v : candidates) {
    step = Vector3Int{StepSign(v.x), StepSign(v.y), 0};
    const Vector3Int n = c + step;
    if (!map->HasTile(n)) continue;
    if (closeOutside && railParams.find(n) == railParams.end()) continue;
    // The tile answers for the shape of its piece at this rotation; the junction test after it
    // adds the branch currently selected.
    if (!tile->IsMovable(step, angle)) continue;
    if (here && !here->IsMovable(step)) continue;
    accepted = true;
    break;
  }

  const Vector3 center = ToVector3(c);
  Vector3 q;
  if (!accepted) {
    // Dead end or every way closed: slide to the own rail centre and stay there.
    q = p + engine::ClampMagnitude(center - p, speed);
  } else {
    const Vector3Int n = c + step;
    // Entering an unoccupied junction from a branch that is not selected turns it there.
    // The zero step stays in its cell and enters nothing: turning the junction under the
    // point to "no direction" would select the world's +x, which may be no branch at all.
    JunctionParam* next = step == Vector3Int::Zero() ? nullptr : FindJunction(n);
    // Seen from the cell ahead, the point comes from -step: moving by (1, 0) needs the branch (-1,
    // 0) there. A junction with a train on it keeps its branch. The lock flag is not read here.
    if (next && !next->IsMovable(-step) && !next->onTrain) {
      SetJunctionMovableDir(
          n, Vector3{static_cast<float>(-step.x), 0.0f, static_cast<float>(-step.y)});
    }
    const Vector3 target = ToVector3(n);
    const Vector3 near = MathUtility::GetNearLocationOnLine(p, center, target);
    // Getting back onto the line costs part of the step. From (0.2, 0.1) towards (1, 0) with near
    // at (0.2, 0), m is 0.1, so a speed of 0.5 leaves 0.4 along the rail and ends at (0.6, 0).
    const float m = (near - p).Magnitude();
    if (speed > m) {
      // The clamp stops at the next rail centre and drops the rest of the speed; a caller that
      // wants to go further must call again.
      q = near + engine::ClampMagnitude(target - near, speed - m);
    } else {
      // Here m is at least speed, which is above zero, so the division cannot be by zero.
      q = p + (near - p) / m * speed;
    }
  }
  return map->LocalToWorld(q + kRailCenter);
}

// Not a pure query: it walks with GetLocationOnRail, so asking can turn unoccupied junctions along
// the way.
bool RailTilemap::IsMovableLocation(Vector3 currentLocation, Vector3 targetLocation) {
  if (!tilemap) return false;
  const Vector3 goal = GetUnderTile(targetLocation).location;
  Vector3 point = currentLocation;
  for (int i = 0; i < 3; ++i) {
    const Vector3 toTarget = targetLocation - point;
    // The direction is taken afresh from each new point, which lets the walk follow a bend. The
    // whole remaining distance is offered as speed, but each step still ends at the next rail
    // centre at the latest.
    point = GetLocationOnRail(point, toTarget, toTarget.Magnitude(), true);
    // Both locations are computed from a cell in the same way, so equal cells give equal values
    // and the comparison needs no tolerance.
    if (GetUnderTile(point).location == goal) return true;
  }
  return false;
}

// Ignores which branch is selected, so both ways out of a fork are listed. Callers use a size
// above one as the sign of a fork.
std::vector<Vector3> RailTilemap::GetMovableLocation(Vector3 location, Vector3 moveDir,
                                                     float scale) const {
  std::vector<Vector3> result;
  const TileParam t = GetUnderTile(location);
  if (!t.tile) return result;
  const Vector3 localMove{moveDir.x, moveDir.z, 0.0f};
  for (const Vector3Int& d : checkDirections) {
    if (!t.tile->IsMovable(d, t.angle)) continue;
    // Zero is rejected too, which drops neighbours square to the move: for (1, 0, 0), up and down
    // are out, while right and the two right-hand diagonals remain if the tile opens that way.
    if (engine::Dot(ToVector3(d).Normalized(), localMove) <= 0.0f) continue;
    result.push_back(t.location + Vector3{d.x * scale, 0.0f, d.y * scale});
  }
  return result;
}

// --- junctions, occupancy, wind

void RailTilemap::SetJunctionMovableDir(Vector3Int localLocation, Vector3 direction) {
  JunctionParam* junction = FindJunction(localLocation);
  if (!junction) return;
  // Kept so that setting the same branch again reports nothing.
  const Vector3Int before = junction->movableDir;
  junction->movableDir = MathUtility::NineTileDir(direction);
  if (junction->movableDir != before) ReportBranch(localLocation, junction->movableDir);
  // The branch is already stored at this point; only the drawing is skipped.
  if (!isSetupedJunction) return;
  GameObject* arrow0 = junction->arrowSprite0.Get();
  GameObject* arrow1 = junction->arrowSprite1.Get();
  // Junctions whose own arrows have not arrived have nothing to re-aim.
  if (!arrow0 || !arrow1) return;
  // Any direction other than arrow 0's highlights arrow 1.
  const bool firstSelected = junction->movableDir == junction->arrowSprite0dir;
  AimArrow(firstSelected ? *arrow0 : *arrow1, true);
  AimArrow(firstSelected ? *arrow1 : *arrow0, false);
}

void RailTilemap::SetJunctionMovableDir(Vector3 worldLocation, Vector3 direction) {
  SetJunctionMovableDir(GetLocalLocation(worldLocation), direction);
}

// Takes the first branch in checkDirections order that is not the current one, so with two
// branches repeated calls alternate. With branches right and up, a selected right becomes up, and
// the next call returns to right.
void RailTilemap::SwitchJunctionMovableDir(Vector3 worldLocation) {
  const Vector3Int cell = GetLocalLocation(worldLocation);
  JunctionParam* junction = FindJunction(cell);
  if (!junction) return;
  const TileParam t = GetUnderTile(worldLocation);
  if (!t.tile) return;
  for (const Vector3Int& d : checkDirections) {
    if (t.tile->GetNeighborType(d, t.angle) == RailTile::Neighbor::Junction &&
        d != junction->movableDir) {
      junction->movableDir = d;
      ReportBranch(cell, d);
      return;
    }
  }
  // The only branch is already selected: nothing to switch to.
}

// Locking again changes nothing and reports nothing. The lock is a flag for callers to ask about;
// the methods here that change the branch do not test it. It is cleared when another train arrives
// or the occupant leaves.
void RailTilemap::LockJunctionMovavleDir(Vector3 worldLocation) {
  const Vector3Int cell = GetLocalLocation(worldLocation);
  if (JunctionParam* junction = FindJunction(cell)) {
    if (!junction->lockChange) ReportLock(cell, true, nullptr);
    junction->lockChange = true;
  }
}

bool RailTilemap::IsLockJunctionMovavleDir(Vector3 worldLocation) const {
  const JunctionParam* junction = FindJunctionParam(GetLocalLocation(worldLocation));
  return junction && junction->lockChange;
}

void RailTilemap::SetTrainOnJunction(Transform& train) {
  const Vector3Int cell = GetLocalLocation(train.Position());
  JunctionParam* junction = FindJunction(cell);
  if (!junction) return;
  // A different train arriving unlocks the junction.
  if (junction->onTrain.Get() != &train) {
    if (junction->lockChange) ReportLock(cell, false, "other_train");
    junction->lockChange = false;
  }
  junction->onTrain = engine::Ref<Transform>(train);
}

// Wind fades by a tenth per update, whatever the frame time. A force of length 1 falls to about
// 0.031 after 33 updates, which is under the squared limit of 0.001, and the next update drops it.
void RailTilemap::Update() {
  std::unordered_map<Vector3Int, Vector3> decayed;
  decayed.reserve(windForces.size());
  for (const auto& [cell, force] : windForces) {
    if (force.SqrMagnitude() > 0.001f) decayed.emplace(cell, force * 0.9f);
  }
  windForces = std::move(decayed);

  if (!isSetupedJunction) return;
  // The cells are copied and looked up again one by one, so the loop stays valid even if a call
  // inside it changes the map.
  std::vector<Vector3Int> cells;
  cells.reserve(junctionParams.size());
  for (const auto& [cell, junction] : junctionParams) cells.push_back(cell);
  for (const Vector3Int& cell : cells) {
    if (JunctionParam* junction = FindJunction(cell)) UpdateJunctionArrows(*junction, cell);
  }
}

void RailTilemap::UpdateJunctionArrows(JunctionParam& junction, Vector3Int cell) {
  Transform* train = junction.onTrain.Get();
  if (!train) return;
  // Trains report only where they are, so leaving is noticed here by comparing cells.
  if (GetLocalLocation(train->Position()) != cell) {
    // Clearing the occupant lets GetLocationOnRail turn this junction again for the next arrival.
    junction.onTrain.Reset();
    SetActive(junction.arrowSprite0, false);
    SetActive(junction.arrowSprite1, false);
    if (junction.lockChange) ReportLock(cell, false, "train_left");
    junction.lockChange = false;
    return;
  }
  const bool show = ShouldShowArrows(*train);
  SetActive(junction.arrowSprite0, show);
  SetActive(junction.arrowSprite1, show);
}

bool RailTilemap::ShouldShowArrows(const Transform& train) const {
  const auto* car = train.GetGameObject().GetComponent<JunctionOccupant>();
  if (!car) return false;
  if (!car->IsTerminal() || !car->HasManipulatorInChain() || !car->IsSteeringOrAdvancing()) {
    return false;
  }
  const std::optional<Vector3> neighbor = car->NeighborPosition();
  // A car without a neighbour has no fixed way ahead, so the arrows show without a fork test.
  if (!neighbor) return true;
  // The arrows only help where the rails fork ahead of the chain's end.
  const Vector3 away = (train.Position() - *neighbor).Normalized();
  // With the neighbour to the left, away is (1, 0, 0) and only branches on the right-hand side
  // count.
  return GetMovableLocation(train.Position(), away, 1.0f).size() > 1;
}

void RailTilemap::UpdateGridUnderTrain(std::span<const Vector3> locations) {
  if (!isSetupedRail) return;
  // All markers go to free before the occupied ones are set, so a cell that a car has left resets
  // itself, and two cars on one cell do no harm. Markers are hidden until the first call.
  for (auto& [cell, param] : railParams) {
    SetActive(param.gridSpriteOff, true);
    SetActive(param.gridSpriteOn, false);
  }
  for (const Vector3& location : locations) {
    // Locations outside the playable cells have no entry and are skipped.
    auto found = railParams.find(GetLocalLocation(location));
    if (found == railParams.end()) continue;
    SetActive(found->second.gridSpriteOff, false);
    SetActive(found->second.gridSpriteOn, true);
  }
}

void RailTilemap::MovableOutside() {
  // Lifts the limit in GetLocationOnRail, even without a tile map. The cells are not added to
  // railParams, so they still have no grid markers, and nothing here sets the flag back.
  isMovableOutside = true;
  engine::Tilemap* map = tilemap.Get();
  if (!map) return;
  for (const Vector3Int& cell : outsideTiles) map->SetColor(cell, engine::Color::White());
}

void RailTilemap::SetWind(Vector3 worldLocation, Vector3 force) {
  // Replaces the cell's wind and does not add to it, so the last car to report wins. A blocked car
  // reports zero, and the next update removes that entry.
  windForces[GetLocalLocation(worldLocation)] = force;
}

// Calm cells have no entry, so a missing one reads as zero.
Vector3 RailTilemap::GetWind(Vector3Int localLocation) const {
  auto found = windForces.find(localLocation);
  return found == windForces.end() ? Vector3::Zero() : found->second;
}

}  // namespace game
