#include "app/render/StageDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "app/render/ScenePalette.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathF.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/OrientedBox.h"
#include "engine/tilemap/Tilemap.h"
#include "game/rail/RailTilemap.h"

namespace app {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using engine::Vector3Int;
using game::RailTile;
using game::RailTilemap;

// Track measures, in cells.
constexpr float kGauge = 0.36f;  // between the middles of the two rails
constexpr float kRailWidth = 0.085f;
constexpr float kShineWidth = 0.03f;
constexpr float kSleeperLength = 0.62f;
constexpr float kSleeperWidth = 0.12f;
constexpr float kSleeperRim = 0.022f;
constexpr float kSleeperSpacing = 0.25f;
constexpr float kBedWidth = 0.82f;  // the trodden strip under the track
// A dead end's rails run on this far behind the rail centre, into the buffer stop.
constexpr float kBufferBack = 0.12f;
constexpr int kCurveSegments = 12;
// A bend needs no shorter pieces than this on screen (in pixels) to look round.
constexpr float kPixelsPerSegment = 1.5f;

// World measures of the markers, before their objects' scale.
constexpr float kGlowReach = 0.75f;  // half size of the glow, fading out from 0.5
constexpr float kArrowLength = 0.42f;
constexpr float kArrowWidth = 0.4f;
constexpr float kArrowRim = 0.035f;
constexpr float kArrowBeckon = 0.15f;  // how far the selected arrow's tip swings

constexpr Color kRail = Rgb(128, 138, 160);
constexpr Color kRailShine = Rgb(236, 240, 248);
constexpr Color kSleeper = Rgb(190, 136, 90);
constexpr Color kSleeperEdge = Rgb(146, 100, 64);
constexpr Color kBumper = Rgb(240, 86, 80);
constexpr Color kBumperPad = Rgb(255, 226, 120);
constexpr Color kGlow = Rgb(255, 248, 190, 150);
constexpr Color kArrowFill = Rgb(255, 156, 60);
constexpr Color kArrowEdge = Rgb(255, 255, 255);
constexpr Color kArrowHalo = Rgb(255, 246, 190, 170);
constexpr Color kArrowFaint = Rgb(255, 255, 255, 190);

constexpr Vector2 kRailCenter{0.5f, 0.5f + RailTilemap::TileCenterOffsetY};

Vector2 Step2(Vector3Int step) { return {static_cast<float>(step.x), static_cast<float>(step.y)}; }

float Cross2(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
float Dot2(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

bool IsStraight(const TrackCurve& curve) {
  return std::fabs(Cross2(curve.control - curve.from, curve.to - curve.from)) < 1e-4f;
}

// How much a joined pair of ways turns: -1 straight on, up to 1 turning back.
float Bend(Vector2 a, Vector2 b) { return Dot2(a.Normalized(), b.Normalized()); }

// A dimmed cell fades into the ground rather than turning see-through, so the sleepers do
// not show through its steel.
struct CellTint {
  Color ground;
  Color tile;

  Color Apply(Color c) const {
    const Color tinted{c.r * tile.r, c.g * tile.g, c.b * tile.b, c.a};
    Color mixed = Color::Lerp(ground, tinted, tile.a);
    mixed.a = c.a;
    return mixed;
  }
};

// Cell units of one layer of the tile map to the world, through the map's own conversions.
class CellSpace {
 public:
  // The map's matrix is taken once: walking its transform for every corner costs more
  // than building the cell.
  CellSpace(const engine::Tilemap& map, int layer)
      : map_(map),
        localToWorld_(map.GetTransform().LocalToWorldMatrix()),
        layer_(static_cast<float>(layer)) {}

  Vector3 ToWorld(Vector2 p) const {
    return localToWorld_.MultiplyPoint3x4(map_.CellToLocalInterpolated({p.x, p.y, layer_}));
  }
  // A unit world direction along the ground for a direction in cells.
  Vector3 Direction(Vector2 at, Vector2 d) const {
    Vector3 w = ToWorld(at + d) - ToWorld(at);
    w.y = 0.0f;
    return w.Normalized();
  }

 private:
  const engine::Tilemap& map_;
  engine::Matrix4x4 localToWorld_;
  float layer_;
};

// A strip along the curve at a sideways offset (left of the direction of travel).
void AddBand(Renderer3D& renderer, const CellSpace& space, const TrackCurve& curve, int segments,
             float offset, float width, Color color) {
  if (IsStraight(curve)) segments = 1;
  const std::array<Color, 1> colors{color};
  Vector3 previousA, previousB;
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    const Vector2 p = curve.At(t);
    const Vector2 along = curve.Tangent(t).Normalized();
    const Vector2 side{-along.y, along.x};
    const Vector3 a = space.ToWorld(p + side * (offset - width * 0.5f));
    const Vector3 b = space.ToWorld(p + side * (offset + width * 0.5f));
    if (i > 0) {
      const std::array<Vector3, 4> quad{previousA, previousB, b, a};
      renderer.AddFace(quad, colors, false, Vector3::Up());
    }
    previousA = a;
    previousB = b;
  }
}

// From a point to the nearest of the curve's samples.
float DistanceTo(const TrackCurve& curve, Vector2 p) {
  float nearest = Vector2::Distance(curve.from, p);
  for (int i = 1; i <= kCurveSegments * 2; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(kCurveSegments * 2);
    nearest = std::min(nearest, Vector2::Distance(curve.At(t), p));
  }
  return nearest;
}

struct Sleeper {
  Vector2 center;
  Vector2 along;
};

void AddSleeper(Renderer3D& renderer, const CellSpace& space, const Sleeper& sleeper, float grow,
                Color color) {
  const Vector2 side{-sleeper.along.y, sleeper.along.x};
  const Vector2 a = sleeper.along * (kSleeperWidth * 0.5f + grow);
  const Vector2 s = side * (kSleeperLength * 0.5f + grow);
  const Vector2 c = sleeper.center;
  const std::array<Vector3, 4> quad{space.ToWorld(c - a - s), space.ToWorld(c - a + s),
                                    space.ToWorld(c + a + s), space.ToWorld(c + a - s)};
  const std::array<Color, 1> colors{color};
  renderer.AddFace(quad, colors, false, Vector3::Up());
}

// Evenly along the curve, so that neighbouring cells keep the spacing across their edge.
std::vector<Sleeper> LaySleepers(const TrackCurve& curve) {
  std::vector<Sleeper> sleepers;
  const float length = curve.Length();
  const int count = std::max(1, static_cast<int>(std::lround(length / kSleeperSpacing)));
  for (int i = 0; i < count; ++i) {
    const float t = curve.AtDistance((static_cast<float>(i) + 0.5f) * length / count);
    sleepers.push_back({curve.At(t), curve.Tangent(t).Normalized()});
  }
  return sleepers;
}

void DrawBufferStop(Renderer3D& renderer, const CellSpace& space, const TrackCurve& curve,
                    const CellTint& tint) {
  const Vector2 along = curve.Tangent(0.0f).Normalized();
  const Vector3 forward = space.Direction(curve.from, along);
  const engine::Quaternion rotation = engine::Quaternion::FromToRotation(Vector3::Right(), forward);
  const Vector3 foot = space.ToWorld(curve.from + along * 0.02f);
  engine::OrientedBox beam{foot + Vector3{0.0f, 0.11f, 0.0f}, rotation, {0.07f, 0.11f, 0.34f}};
  renderer.DrawBeveledBox(beam, tint.Apply(kBumper), 0.035f);
  // Two soft pads where the cars bump, on the rails.
  for (float side : {-1.0f, 1.0f}) {
    const Vector3 pad =
        foot + forward * 0.085f + rotation * Vector3{0.0f, 0.0f, side * kGauge * 0.5f};
    engine::OrientedBox box{pad + Vector3{0.0f, 0.12f, 0.0f}, rotation, {0.03f, 0.05f, 0.05f}};
    renderer.DrawBeveledBox(box, tint.Apply(kBumperPad), 0.02f);
  }
}

// How long a cell is on screen near a point (the most pieces when that is unknown).
float PixelsPerCell(const CameraView& view, const CellSpace& space, Vector2 at) {
  const engine::Vector4 a = view.ToClip(space.ToWorld(at));
  const engine::Vector4 b = view.ToClip(space.ToWorld(at + Vector2{1.0f, 0.0f}));
  const engine::Vector4 c = view.ToClip(space.ToWorld(at + Vector2{0.0f, 1.0f}));
  if (a.w <= 0.0f || b.w <= 0.0f || c.w <= 0.0f) return 1e6f;
  const Vector2 p = view.ClipToScreen(a);
  return std::max(Vector2::Distance(p, view.ClipToScreen(b)),
                  Vector2::Distance(p, view.ClipToScreen(c)));
}

// Everything a cell draws lies within this of its square (in cells): beds and sleepers
// reach past a corner, the rail centre sits off the middle.
constexpr float kCellReach = 0.6f;
// And this high above or below its layer (world units): the buffer stop, with room.
constexpr float kCellHeight = 0.5f;

// A world box round all a cell draws.
engine::Bounds CellBounds(const CellSpace& space, Vector3Int cell) {
  const Vector2 lo{static_cast<float>(cell.x) - kCellReach,
                   static_cast<float>(cell.y) - kCellReach};
  const Vector2 hi = lo + Vector2{1.0f + 2.0f * kCellReach, 1.0f + 2.0f * kCellReach};
  engine::Bounds box{space.ToWorld(lo), Vector3::Zero()};
  box.Encapsulate(space.ToWorld({hi.x, lo.y}));
  box.Encapsulate(space.ToWorld(hi));
  box.Encapsulate(space.ToWorld({lo.x, hi.y}));
  box.Expand(2.0f * kCellHeight);
  return box;
}

void DrawCell(Renderer3D& renderer, const engine::Tilemap& map, Vector3Int cell,
              const RailTile& tile, Color ground, Color bed) {
  const CellSpace space(map, cell.z);
  if (!renderer.MaySee(CellBounds(space, cell))) return;
  const int angle = engine::MathF::SaturatingToInt(
      map.GetTransformMatrix(cell).Rotation().EulerAngles().z);  // truncated, as the grid reads it
  const CellTrack track = BuildCellTrack(tile, cell, angle);
  if (track.curves.empty()) return;
  const CellTint tint{ground, map.GetColor(cell)};
  const Vector2 centre =
      Vector2{static_cast<float>(cell.x), static_cast<float>(cell.y)} + kRailCenter;
  const float depth = renderer.View().Depth(space.ToWorld(centre));

  // Small cells far away or on a big grid: a bend in as many pieces as its pixels need.
  const float cellPixels = PixelsPerCell(renderer.View(), space, centre);
  std::vector<int> pieces;
  for (const TrackCurve& curve : track.curves) {
    const float pixels = curve.Length(4) * cellPixels;
    pieces.push_back(
        std::clamp(static_cast<int>(std::ceil(pixels / kPixelsPerSegment)), 2, kCurveSegments));
  }

  auto piecesOf = [&](const TrackCurve& curve) {
    return pieces[static_cast<std::size_t>(&curve - track.curves.data())];
  };

  renderer.BeginShape();
  for (const TrackCurve& curve : track.curves) {
    AddBand(renderer, space, curve, piecesOf(curve), 0.0f, kBedWidth, tint.Apply(bed));
  }
  renderer.EndShape(static_cast<int>(DrawLayer::TrackBed), depth);

  // A junction's branches go down first, the through track's sleepers over theirs, as on
  // a real switch; where a branch still runs on the through track's sleepers it has none.
  renderer.BeginShape();
  for (auto curve = track.curves.rbegin(); curve != track.curves.rend(); ++curve) {
    std::vector<Sleeper> sleepers = LaySleepers(*curve);
    if (curve != track.curves.rend() - 1) {
      const TrackCurve& main = track.curves.front();
      std::erase_if(sleepers, [&](const Sleeper& s) {
        return DistanceTo(main, s.center) < kSleeperLength * 0.5f;
      });
    }
    for (const Sleeper& s : sleepers) {
      AddSleeper(renderer, space, s, kSleeperRim, tint.Apply(kSleeperEdge));
    }
    for (const Sleeper& s : sleepers) AddSleeper(renderer, space, s, 0.0f, tint.Apply(kSleeper));
  }
  renderer.EndShape(static_cast<int>(DrawLayer::GroundDecal), depth);

  renderer.BeginShape();
  for (const TrackCurve& curve : track.curves) {
    for (float side : {-0.5f, 0.5f}) {
      AddBand(renderer, space, curve, piecesOf(curve), side * kGauge, kRailWidth,
              tint.Apply(kRail));
    }
  }
  renderer.EndShape(static_cast<int>(DrawLayer::Rails), depth);

  renderer.BeginShape();
  for (const TrackCurve& curve : track.curves) {
    for (float side : {-0.5f, 0.5f}) {
      AddBand(renderer, space, curve, piecesOf(curve), side * kGauge, kShineWidth,
              tint.Apply(kRailShine));
    }
  }
  renderer.EndShape(static_cast<int>(DrawLayer::RailShine), depth);

  if (track.bufferStop) DrawBufferStop(renderer, space, track.curves.front(), tint);
}

// A square lying on the ground, solid in the middle and fading out to its edges.
void DrawSoftSquare(Renderer3D& renderer, Vector3 center, Vector3 u, Vector3 v, Color color,
                    float solidFraction, DrawLayer layer) {
  const Color clear{color.r, color.g, color.b, 0.0f};
  const std::array<Vector3, 4> corners{center - u - v, center + u - v, center + u + v,
                                       center - u + v};
  std::array<Vector3, 4> inner;
  for (std::size_t i = 0; i < 4; ++i) inner[i] = center + (corners[i] - center) * solidFraction;
  renderer.BeginShape();
  const std::array<Color, 1> solid{color};
  renderer.AddFace(inner, solid, false, Vector3::Up());
  const std::array<Color, 4> fade{color, clear, clear, color};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t j = (i + 1) % 4;
    const std::array<Vector3, 4> ring{inner[i], corners[i], corners[j], inner[j]};
    renderer.AddFace(ring, fade, false, Vector3::Up());
  }
  renderer.EndShape(static_cast<int>(layer), renderer.View().Depth(center));
}

void DrawGridGlow(const RailTilemap& rail, Renderer3D& renderer) {
  for (const auto& [cell, param] : rail.RailParams()) {
    const engine::GameObject* on = param.gridSpriteOn.Get();
    if (!on || !on->ActiveInHierarchy()) continue;
    const engine::Transform& t = on->GetTransform();
    const Vector3 scale = t.LossyScale();
    // Solid over the marker's square, fading out beyond it, so it shows around the car.
    DrawSoftSquare(renderer, t.Position(), t.Right() * (kGlowReach * std::fabs(scale.x)),
                   t.Forward() * (kGlowReach * std::fabs(scale.z)), kGlow, 0.5f / kGlowReach,
                   DrawLayer::GroundGlow);
  }
}

// Pushes each edge of a convex, counter-clockwise outline out by `by` (mitred corners).
template <std::size_t N>
std::array<Vector2, N> Inflate(const std::array<Vector2, N>& points, float by) {
  std::array<Vector2, N> out;
  for (std::size_t i = 0; i < N; ++i) {
    const Vector2 prev = points[(i + N - 1) % N];
    const Vector2 here = points[i];
    const Vector2 next = points[(i + 1) % N];
    const Vector2 e1 = (here - prev).Normalized();
    const Vector2 e2 = (next - here).Normalized();
    const Vector2 n1{e1.y, -e1.x};
    const Vector2 n2{e2.y, -e2.x};
    const float cosine = std::max(Dot2(n1, n2), -0.5f);
    out[i] = here + (n1 + n2) * (by / (1.0f + cosine));
  }
  return out;
}

// An arrow lying on the ground at `center`, pointing along `forward`: a shaft and a head.
void DrawArrow(Renderer3D& renderer, Vector3 center, Vector3 forward, float length, float width,
               bool selected, float beckon) {
  const Vector3 side = engine::Cross(forward, Vector3::Up()).Normalized();
  // Outlines in arrow units (x along, -0.5 tail to 0.5 tip; y across), counter-clockwise.
  constexpr std::array<Vector2, 4> kShaft{
      {{-0.5f, -0.17f}, {0.02f, -0.17f}, {0.02f, 0.17f}, {-0.5f, 0.17f}}};
  constexpr std::array<Vector2, 3> kHead{{{0.0f, -0.5f}, {0.5f, 0.0f}, {0.0f, 0.5f}}};
  auto add = [&]<std::size_t N>(const std::array<Vector2, N>& outline, float grow, Color color) {
    std::array<Vector2, N> sized;
    for (std::size_t i = 0; i < N; ++i) sized[i] = {outline[i].x * length, outline[i].y * width};
    const std::array<Vector2, N> grown = Inflate(sized, grow);  // in world units
    std::array<Vector3, N> points;
    for (std::size_t i = 0; i < N; ++i)
      points[i] = center + forward * grown[i].x + side * grown[i].y;
    const std::array<Color, 1> colors{color};
    renderer.AddFace(points, colors, false, Vector3::Up());
  };
  const float depth = renderer.View().Depth(center);
  if (selected) {
    const float halo = 0.75f + 0.25f * beckon;
    Color glow = kArrowHalo;
    glow.a *= 0.7f + 0.3f * beckon;
    renderer.DrawSoftDisc(center + Vector3{0.0f, -0.001f, 0.0f}, forward * (length * halo),
                          side * (width * halo), glow, 0.35f, DrawLayer::GroundMark);
  }
  renderer.BeginShape();
  if (selected) {
    add(kShaft, kArrowRim, kArrowEdge);
    add(kHead, kArrowRim, kArrowEdge);
    add(kShaft, 0.0f, kArrowFill);
    add(kHead, 0.0f, kArrowFill);
  } else {
    add(kShaft, 0.0f, kArrowFaint);
    add(kHead, 0.0f, kArrowFaint);
  }
  renderer.EndShape(static_cast<int>(DrawLayer::GroundMark), depth - 0.001f);
}

const engine::Transform* FirstChild(const engine::Transform& t) {
  return t.ChildCount() > 0 ? &t.GetChild(0) : nullptr;
}

void DrawJunctionArrows(const RailTilemap& rail, Renderer3D& renderer) {
  for (const auto& [cell, junction] : rail.JunctionParams()) {
    for (const auto* ref : {&junction.arrowSprite0, &junction.arrowSprite1}) {
      const engine::GameObject* arrow = ref->Get();
      if (!arrow || !arrow->ActiveInHierarchy()) continue;
      // The rail grid plays the selected arrow's animation and rests the other one.
      const auto* animation = arrow->GetComponentInChildren<engine::Animator>(true);
      const bool selected = animation && animation->IsEnabled();
      const engine::Transform& root = arrow->GetTransform();
      // The arrow points along its own x; its body and the body's tip carry the size and
      // the beckoning swing.
      const engine::Transform* mark = &root;
      for (int depth = 0; depth < 2; ++depth) {
        if (const engine::Transform* child = FirstChild(*mark)) mark = child;
      }
      Vector3 forward = root.Right();
      forward.y = 0.0f;
      if (forward.SqrMagnitude() < 1e-6f) continue;
      forward = forward.Normalized();
      const Vector3 scale = mark->LossyScale();
      const float beckon =
          mark == &root ? 0.0f : engine::MathF::Clamp01(mark->LocalPosition().x / kArrowBeckon);
      DrawArrow(renderer, mark->Position(), forward, kArrowLength * std::fabs(scale.x),
                kArrowWidth * std::fabs(scale.z), selected, beckon);
    }
  }
}

}  // namespace

Vector2 TrackCurve::At(float t) const {
  const float u = 1.0f - t;
  return from * (u * u) + control * (2.0f * u * t) + to * (t * t);
}

Vector2 TrackCurve::Tangent(float t) const {
  return (control - from) * (2.0f * (1.0f - t)) + (to - control) * (2.0f * t);
}

float TrackCurve::Length(int samples) const {
  samples = std::max(1, samples);
  float length = 0.0f;
  Vector2 previous = from;
  for (int i = 1; i <= samples; ++i) {
    const Vector2 p = At(static_cast<float>(i) / static_cast<float>(samples));
    length += Vector2::Distance(previous, p);
    previous = p;
  }
  return length;
}

float TrackCurve::AtDistance(float distance, int samples) const {
  samples = std::max(1, samples);
  if (distance <= 0.0f) return 0.0f;
  float walked = 0.0f;
  Vector2 previous = from;
  for (int i = 1; i <= samples; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(samples);
    const Vector2 p = At(t);
    const float chord = Vector2::Distance(previous, p);
    if (walked + chord >= distance && chord > 0.0f) {
      return t - (1.0f - (distance - walked) / chord) / static_cast<float>(samples);
    }
    walked += chord;
    previous = p;
  }
  return 1.0f;
}

CellTrack BuildCellTrack(const RailTile& tile, Vector3Int cell, int angle) {
  struct Way {
    Vector2 step;
    bool branch = false;
  };
  std::vector<Way> ways;
  for (const Vector3Int& d : RailTilemap::checkDirections) {
    const RailTile::Neighbor kind = tile.GetNeighborType(d, angle);
    if (kind == RailTile::Neighbor::DontCare) continue;
    ways.push_back({Step2(d), kind == RailTile::Neighbor::Junction});
  }
  CellTrack track;
  const Vector2 centre =
      Vector2{static_cast<float>(cell.x), static_cast<float>(cell.y)} + kRailCenter;
  // Half a step reaches the edge (or the corner, diagonally) shared with the neighbour.
  auto edge = [&](const Way& w) { return centre + w.step * 0.5f; };
  auto join = [&](const Way& a, const Way& b) {
    track.curves.push_back({edge(a), centre, edge(b)});
  };
  auto toCentre = [&](const Way& w) {
    const Vector2 end = edge(w);
    track.curves.push_back({centre, (centre + end) * 0.5f, end});
  };

  if (ways.size() == 1) {
    const Vector2 back = centre - ways[0].step.Normalized() * kBufferBack;
    const Vector2 end = edge(ways[0]);
    track.curves.push_back({back, (back + end) * 0.5f, end});
    track.bufferStop = true;
    return track;
  }
  const bool hasBranch =
      std::any_of(ways.begin(), ways.end(), [](const Way& w) { return w.branch; });
  const bool hasStem =
      std::any_of(ways.begin(), ways.end(), [](const Way& w) { return !w.branch; });
  if (hasBranch && hasStem) {
    // A junction: from its through way into each branch, the straightest first.
    struct Pair {
      Way stem, branch;
    };
    std::vector<Pair> pairs;
    for (const Way& stem : ways) {
      if (stem.branch) continue;
      for (const Way& branch : ways) {
        if (branch.branch) pairs.push_back({stem, branch});
      }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
      return Bend(a.stem.step, a.branch.step) < Bend(b.stem.step, b.branch.step);
    });
    for (const Pair& p : pairs) join(p.stem, p.branch);
    return track;
  }
  if (ways.size() == 2) {
    join(ways[0], ways[1]);
    return track;
  }
  // Crossings and odd pieces: opposite ways straight through, the rest into the centre.
  std::vector<bool> used(ways.size(), false);
  for (std::size_t i = 0; i < ways.size(); ++i) {
    for (std::size_t j = i + 1; j < ways.size() && !used[i]; ++j) {
      if (used[j] || Bend(ways[i].step, ways[j].step) > -0.999f) continue;
      join(ways[i], ways[j]);
      used[i] = used[j] = true;
    }
  }
  for (std::size_t i = 0; i < ways.size(); ++i) {
    if (!used[i]) toCentre(ways[i]);
  }
  return track;
}

void StageDrawer::Draw(const engine::World& world, Renderer3D& renderer) const {
  const RailTilemap* rail = world.FindObjectOfType<RailTilemap>();
  if (!rail) return;
  const engine::Tilemap* map = rail->GetTilemap();
  if (map && map->GetGameObject().ActiveInHierarchy() && map->IsEnabled()) {
    const Color lit = renderer.Shade(ground, Vector3::Up());
    const Color litBed = renderer.Shade(bed, Vector3::Up());
    for (const Vector3Int& cell : map->OccupiedCells()) {
      if (auto tile = map->GetTile<RailTile>(cell)) {
        DrawCell(renderer, *map, cell, *tile, lit, litBed);
      }
    }
  }
  DrawGridGlow(*rail, renderer);
  DrawJunctionArrows(*rail, renderer);
}

}  // namespace app
