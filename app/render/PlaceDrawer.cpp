/*
 * Lays out and draws the scenery of a place round the stage: water, sand, and small solid models
 * built from spheres, cones, cylinders and boxes. Draw first gathers what the layout needs, namely
 * a seed from the scene's name, the ground the camera sees and the cells taken by rails, objects
 * and roads. It then sets the place's lighting, draws the water and hands the pieces one by one to
 * the function for their kind. Flat marks share one layer just above the ground and are ordered
 * there by depth; solid shapes go to the world layer.
 */
#include "app/render/PlaceDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/render/ScenePalette.h"
#include "app/render/SceneryDrawer.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathF.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/tilemap/Tilemap.h"
#include "game/flow/GameModeBase.h"
#include "game/rail/RailTilemap.h"

namespace app {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using game::PieceKind;
using game::PlacedPiece;

// Flat things of a place lie on the ground under the track bed: sand, water, their marks
// and the pieces' soft shadows.
constexpr int kSandLayer = static_cast<int>(DrawLayer::Ground) + 1;
// The marks share the sand's layer, so only their depth keeps them above the water; see DrawWater.
constexpr int kWaterMarkLayer = kSandLayer;
// World units the sand reaches inland from the shore line.
constexpr float kSandWidth = 0.6f;
// Height over width of a 16:9 picture.
constexpr float kDesignAspect = 0.5625f;
// Colliders this big are the ground or walls, not stage objects.
constexpr float kLargestObject = 6.0f;

constexpr Color kTrunk = Rgb(150, 104, 72);
constexpr Color kSnow = Rgb(250, 252, 255);
constexpr Color kWall = Rgb(250, 244, 230);
constexpr Color kWindowGlow = Rgb(255, 214, 120, 150);
constexpr Color kLampPost = Rgb(92, 96, 112);
constexpr Color kLampLight = Rgb(255, 236, 170);
constexpr Color kLampGlow = Rgb(255, 226, 150, 120);
constexpr Color kFlowerHeart = Rgb(255, 214, 80);
// Only the alpha is used; Wave takes the rest from the piece's own colour.
constexpr Color kFoam = Rgb(255, 255, 255, 200);

// k runs from 0, the colour unchanged, to 1, pure white; Darker does the same towards black.
Color Lighter(Color c, float k) { return Color::Lerp(c, Color::White(), k); }
Color Darker(Color c, float k) { return Color::Lerp(c, Color::Black(), k); }

// A place is night-like when its light is low: houses and lamps glow then.
bool IsDim(const game::Place& place) { return place.ambient < 0.55f; }

void Shadow(Renderer3D& renderer, Vector3 at, float r) {
  Color shadow = palette::kShadow;
  shadow.a *= 0.8f;
  // The height is fixed just above the ground plane, whatever at.y is, and the disc is shifted a
  // little towards +x and +z as if lit from the other side.
  renderer.DrawSoftDisc({at.x + r * 0.12f, 0.002f, at.z + r * 0.1f}, {r, 0.0f, 0.0f},
                        {0.0f, 0.0f, r}, shadow, 0.5f, static_cast<DrawLayer>(kSandLayer), 16);
}

// A cone on the ground, lit face by face; convex, so its hidden faces are culled.
void Cone(Renderer3D& renderer, Vector3 base, float radius, float height, Color color,
          int segments) {
  // The facets form one shape, sorted by the depth of the base. There is no bottom face, as the
  // cone stands on something.
  renderer.BeginShape();
  const Vector3 apex = base + Vector3{0.0f, height, 0.0f};
  for (int i = 0; i < segments; ++i) {
    const float a0 =
        2.0f * engine::MathF::Pi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 =
        2.0f * engine::MathF::Pi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector3 p0 = base + Vector3{std::cos(a0) * radius, 0.0f, std::sin(a0) * radius};
    const Vector3 p1 = base + Vector3{std::cos(a1) * radius, 0.0f, std::sin(a1) * radius};
    const float mid = (a0 + a1) * 0.5f;
    // At right angles to the facet's slope: going up changes the radius by -radius over a rise of
    // height, and the dot product with (height, radius) is 0. A tall cone thus gets nearly level
    // normals, a flat one nearly upright ones.
    const Vector3 normal =
        Vector3{std::cos(mid) * height, radius, std::sin(mid) * height}.Normalized();
    const std::array<Vector3, 3> face{p0, apex, p1};
    const std::array<Color, 1> colors{renderer.Shade(color, normal)};
    renderer.AddFace(face, colors, true, normal);
  }
  renderer.EndShape(static_cast<int>(DrawLayer::World), renderer.View().Depth(base));
}

void Hill(Renderer3D& renderer, const PlacedPiece& p) {
  const float r = p.size * 0.5f;
  const float h = game::PieceHeight(p.kind, p.size);
  // The centre is on the ground, so only the upper half shows and its top is at h. The smaller
  // bump starts at 0.55 h with a height of 0.45 h, so it ends level with that top.
  renderer.DrawSphere(p.position, Quaternion::Identity(), {r, h, r * 0.85f}, p.color, 18);
  renderer.DrawSphere(p.position + Vector3{-r * 0.2f, h * 0.55f, -r * 0.15f},
                      Quaternion::Identity(), {r * 0.45f, h * 0.45f, r * 0.4f},
                      Lighter(p.color, 0.15f), 12);
}

// At 0.64 h the mountain has narrowed to 0.36 r; the cap is 0.37 r wide there and ends slightly
// above the peak, so the snow covers the rock instead of coinciding with it.
void Peak(Renderer3D& renderer, const PlacedPiece& p) {
  const float r = p.size * 0.5f;
  const float h = game::PieceHeight(p.kind, p.size);
  Shadow(renderer, p.position, r * 1.1f);
  Cone(renderer, p.position, r, h, p.color, 12);
  // The snow cap: the top third of the same cone.
  Cone(renderer, p.position + Vector3{0.0f, h * 0.64f + 0.01f, 0.0f}, r * 0.37f, h * 0.37f, kSnow,
       12);
}

void Tree(Renderer3D& renderer, const PlacedPiece& p) {
  const float r = p.size * 0.5f;
  const float h = game::PieceHeight(p.kind, p.size);
  Shadow(renderer, p.position, r * 1.1f);
  renderer.DrawCylinder(p.position + Vector3{0.0f, h * 0.3f, 0.0f}, Quaternion::Identity(),
                        r * 0.2f, h * 0.6f, kTrunk, 8);
  // The crown's vertical radius is 0.9 r, so this centre puts its top exactly at h; the trunk
  // below reaches up to 0.6 h.
  const Vector3 crown = p.position + Vector3{0.0f, h - r * 0.9f, 0.0f};
  renderer.DrawSphere(crown, Quaternion::Identity(), {r, r * 0.9f, r}, p.color, 14);
  renderer.DrawSphere(crown + Vector3{-r * 0.25f, r * 0.45f, -r * 0.2f}, Quaternion::Identity(),
                      {r * 0.5f, r * 0.45f, r * 0.5f}, Lighter(p.color, 0.2f), 10);
}

void Pine(Renderer3D& renderer, const PlacedPiece& p) {
  const float r = p.size * 0.5f;
  const float h = game::PieceHeight(p.kind, p.size);
  Shadow(renderer, p.position, r);
  renderer.DrawCylinder(p.position + Vector3{0.0f, h * 0.12f, 0.0f}, Quaternion::Identity(),
                        r * 0.16f, h * 0.24f, kTrunk, 8);
  // Three tiers, each smaller and higher, the top one lighter.
  for (int tier = 0; tier < 3; ++tier) {
    // The factors are 1, 0.73 and 0.46, and the bases stand at 0.18, 0.42 and 0.66 of h. The
    // lowest tier ends at 0.63 h, above the base of the next, so no gap shows between them.
    const float k = 1.0f - 0.27f * static_cast<float>(tier);
    Cone(renderer, p.position + Vector3{0.0f, h * (0.18f + 0.24f * static_cast<float>(tier)), 0.0f},
         r * k, h * 0.45f * k, Lighter(p.color, 0.08f * static_cast<float>(tier)), 10);
  }
}

void Flower(Renderer3D& renderer, const PlacedPiece& p) {
  // A little patch of three blossoms.
  for (int i = 0; i < 3; ++i) {
    // 2.1 radians is about 120 degrees, which spreads the three evenly. The piece's turn rotates
    // the whole patch, and its size is not used.
    const float a = p.turn * engine::MathF::Deg2Rad + 2.1f * static_cast<float>(i);
    const Vector3 at = p.position + Vector3{std::cos(a) * 0.18f, 0.06f, std::sin(a) * 0.18f};
    renderer.DrawSphere(at, Quaternion::Identity(), {0.09f, 0.04f, 0.09f}, p.color, 8);
    renderer.DrawSphere(at + Vector3{0.0f, 0.03f, 0.0f}, Quaternion::Identity(),
                        {0.035f, 0.02f, 0.035f}, kFlowerHeart, 6);
  }
}

void Rock(Renderer3D& renderer, const PlacedPiece& p) {
  const float r = p.size * 0.5f;
  const float h = game::PieceHeight(p.kind, p.size);
  const Quaternion turn = Quaternion::AngleAxis(p.turn, Vector3::Up());
  // With its centre at 0.4 h and a vertical radius of h, the stone is sunk into the ground and
  // shows no round underside.
  renderer.DrawSphere(p.position + Vector3{0.0f, h * 0.4f, 0.0f}, turn, {r, h, r * 0.75f}, p.color,
                      10);
}

// Walls and a pitched roof in the piece's colour; at night a warm window glow beside it.
void House(Renderer3D& renderer, const PlacedPiece& p, bool dim) {
  const float s = p.size;
  const float wall = s * 0.55f;
  // Houses stand square to the grid: a turn of 130 becomes 90, and 140 becomes 180.
  const Quaternion turn = Quaternion::AngleAxis(std::round(p.turn / 90.0f) * 90.0f, Vector3::Up());
  // The glow takes the place of the shadow, so a house gets one or the other.
  if (dim) {
    renderer.DrawSoftDisc(p.position + Vector3{0.0f, 0.003f, 0.0f}, {s * 0.95f, 0.0f, 0.0f},
                          {0.0f, 0.0f, s * 0.8f}, kWindowGlow, 0.3f,
                          static_cast<DrawLayer>(kSandLayer), 20);
  } else {
    Shadow(renderer, p.position, s * 0.7f);
  }
  renderer.DrawBeveledBox(
      {p.position + Vector3{0.0f, wall * 0.5f, 0.0f}, turn, {s * 0.4f, wall * 0.5f, s * 0.3f}},
      kWall, 0.02f);
  // The roof: two slopes meeting over the long axis, and the gable ends.
  const float ridge = game::PieceHeight(p.kind, s);
  // From house coordinates, x along the ridge and y up, to the world.
  auto at = [&](float x, float y, float z) { return p.position + turn * Vector3{x, y, z}; };
  // The roof is wider than the walls, 0.46 against 0.4 and 0.36 against 0.3 of the size, which
  // makes the eaves.
  const float hx = s * 0.46f, hz = s * 0.36f;
  renderer.BeginShape();
  // Each pass adds one slope and one gable, so the two passes close the roof.
  for (float side : {-1.0f, 1.0f}) {
    const std::array<Vector3, 4> slope{at(-hx, wall, side * hz), at(hx, wall, side * hz),
                                       at(hx, ridge, 0.0f), at(-hx, ridge, 0.0f)};
    // At right angles to the line from eave to ridge, which rises by ridge - wall while going in
    // by hz.
    const Vector3 normal = (turn * Vector3{0.0f, hz, side * (ridge - wall)}).Normalized();
    const std::array<Color, 1> colors{renderer.Shade(p.color, normal)};
    renderer.AddFace(slope, colors, true, normal);
    const std::array<Vector3, 3> gable{at(side * hx, wall, -hz), at(side * hx, wall, hz),
                                       at(side * hx, ridge, 0.0f)};
    const Vector3 out = turn * Vector3{side, 0.0f, 0.0f};
    const std::array<Color, 1> gableColor{renderer.Shade(Darker(p.color, 0.15f), out)};
    renderer.AddFace(gable, gableColor, true, out);
  }
  // The roof is a shape apart from the walls and is sorted by the middle of its ridge.
  renderer.EndShape(static_cast<int>(DrawLayer::World), renderer.View().Depth(at(0, ridge, 0)));
}

void Lamp(Renderer3D& renderer, const PlacedPiece& p, bool dim) {
  const float h = game::PieceHeight(p.kind, p.size);
  Color glow = kLampGlow;
  // By day the pool of light stays, at 40 percent of its alpha, and the globe shows the piece's
  // colour instead of a lit one.
  if (!dim) glow.a *= 0.4f;
  renderer.DrawSoftDisc(p.position + Vector3{0.0f, 0.003f, 0.0f}, {p.size * 1.6f, 0.0f, 0.0f},
                        {0.0f, 0.0f, p.size * 1.6f}, glow, 0.25f,
                        static_cast<DrawLayer>(kSandLayer), 20);
  renderer.DrawCylinder(p.position + Vector3{0.0f, h * 0.45f, 0.0f}, Quaternion::Identity(),
                        p.size * 0.07f, h * 0.9f, kLampPost, 8);
  renderer.DrawSphere(p.position + Vector3{0.0f, h * 0.95f, 0.0f}, Quaternion::Identity(),
                      Vector3::One() * (p.size * 0.22f), dim ? kLampLight : p.color, 10);
}

// Marks lying on the water: unlit, so night water keeps its glints.
void Wave(Renderer3D& renderer, const PlacedPiece& p) {
  const float r = p.size * 0.5f;
  const float a = p.turn * engine::MathF::Deg2Rad * 0.15f;  // nearly along the shore
  std::array<Vector3, 7> arc;
  for (std::size_t i = 0; i < arc.size(); ++i) {
    // Runs from -1 to 1 over the seven points. The term 1 - t * t below is 0 at both ends and 1 in
    // the middle, which bows the line sideways by 0.12 there.
    const float t = static_cast<float>(i) / static_cast<float>(arc.size() - 1) * 2.0f - 1.0f;
    arc[i] =
        p.position + Vector3{std::cos(a) * t * r - std::sin(a) * 0.12f * (1.0f - t * t), 0.004f,
                             std::sin(a) * t * r + std::cos(a) * 0.12f * (1.0f - t * t)};
  }
  Color foam = p.color;
  foam.a = kFoam.a;
  renderer.DrawPolyline(arc, 0.06f, foam, static_cast<DrawLayer>(kWaterMarkLayer));
}

void Star(Renderer3D& renderer, const PlacedPiece& p) {
  const float r = p.size * 0.5f;
  Color glow = p.color;
  glow.a = 0.35f;
  renderer.DrawSoftDisc(p.position + Vector3{0.0f, 0.004f, 0.0f}, {r * 1.4f, 0.0f, 0.0f},
                        {0.0f, 0.0f, r * 1.4f}, glow, 0.2f, static_cast<DrawLayer>(kWaterMarkLayer),
                        12);
  // Five points round a small middle.
  std::array<Vector3, 10> outline;
  // Ten corners, 36 degrees apart, alternate between the tips at r and the notches at 0.45 r.
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const float a =
        p.turn * engine::MathF::Deg2Rad + engine::MathF::Pi * static_cast<float>(i) / 5.0f;
    const float reach = i % 2 == 0 ? r : r * 0.45f;
    outline[i] = p.position + Vector3{std::cos(a) * reach, 0.005f, std::sin(a) * reach};
  }
  const Vector3 centre = p.position + Vector3{0.0f, 0.005f, 0.0f};
  renderer.BeginShape();
  const std::array<Color, 1> colors{p.color};
  // The outline is not convex, so it is filled with triangles from the centre; the modulo joins
  // the last corner to the first.
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const std::array<Vector3, 3> tri{centre, outline[i], outline[(i + 1) % outline.size()]};
    renderer.AddFace(tri, colors, false, Vector3::Up());
  }
  // A smaller depth counts as nearer within the layer, so the small step lifts the star over marks
  // at its own centre.
  renderer.EndShape(kWaterMarkLayer, renderer.View().Depth(centre) - 0.01f);
}

void Moon(Renderer3D& renderer, const PlacedPiece& p) {
  const float r = p.size * 0.5f;
  Color halo = p.color;
  halo.a = 0.3f;
  const Vector3 at = p.position + Vector3{0.0f, 0.004f, 0.0f};
  renderer.DrawSoftDisc(at, {r * 2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, r * 2.0f}, halo, 0.3f,
                        static_cast<DrawLayer>(kWaterMarkLayer), 24);
  // A disc half as wide as the halo, raised by 0.001 to lie above it.
  renderer.DrawSoftDisc(at + Vector3{0.0f, 0.001f, 0.0f}, {r, 0.0f, 0.0f}, {0.0f, 0.0f, r}, p.color,
                        0.92f, static_cast<DrawLayer>(kWaterMarkLayer), 28);
}

void DrawPiece(Renderer3D& renderer, const PlacedPiece& p, bool dim) {
  // There is no default case: a kind added to PieceKind draws nothing until it gets one here. Only
  // houses and lamps depend on dim.
  switch (p.kind) {
    case PieceKind::Hill:
      return Hill(renderer, p);
    case PieceKind::Peak:
      return Peak(renderer, p);
    case PieceKind::Tree:
      return Tree(renderer, p);
    case PieceKind::Pine:
      return Pine(renderer, p);
    case PieceKind::Flower:
      return Flower(renderer, p);
    case PieceKind::Rock:
      return Rock(renderer, p);
    case PieceKind::House:
      return House(renderer, p, dim);
    case PieceKind::Lamp:
      return Lamp(renderer, p, dim);
    case PieceKind::Wave:
      return Wave(renderer, p);
    case PieceKind::Star:
      return Star(renderer, p);
    case PieceKind::Moon:
      return Moon(renderer, p);
  }
}

// The water from the outer edge to the shore, the sand a little further in.
void DrawWater(Renderer3D& renderer, const game::WaterShape& water, const game::WaterRule& rule) {
  // A single point spans no strip. The loops below pair edge and shore points by index, so both
  // lists need the same length.
  if (water.edge.size() < 2) return;
  auto strip = [&](const std::vector<Vector3>& from, float fromOut, float toIn, Color color,
                   float depth) {
    renderer.BeginShape();
    const std::array<Color, 1> colors{color};
    for (std::size_t i = 0; i + 1 < from.size(); ++i) {
      const Vector3 a = from[i] + water.inward * fromOut;
      const Vector3 b = from[i + 1] + water.inward * fromOut;
      const Vector3 c = water.shore[i + 1] + water.inward * toIn;
      const Vector3 d = water.shore[i] + water.inward * toIn;
      // Skipped only when the strip has no width at either end; where the water tapers off at one
      // end, the quad is still drawn.
      if (engine::Dot(c - b, water.inward) <= 0.0f && engine::Dot(d - a, water.inward) <= 0.0f) {
        continue;
      }
      const std::array<Vector3, 4> quad{a, b, c, d};
      renderer.AddFace(quad, colors, false, Vector3::Up());
    }
    renderer.EndShape(kSandLayer, depth);
  };
  // Pushes the three ground strips 100 behind the depth of the first edge point, so waves, stars
  // and shadows on the same layer come out on top. Among themselves they go from sand at far,
  // through water, to shallows at far - 2.
  const float far = renderer.View().Depth(water.edge.front()) + 100.0f;
  // Sand only where there is water beside it.
  renderer.BeginShape();
  const std::array<Color, 1> sand{renderer.Shade(rule.shore, Vector3::Up())};
  for (std::size_t i = 0; i + 1 < water.shore.size(); ++i) {
    if (engine::Dot(water.shore[i] - water.edge[i], water.inward) <= 0.01f &&
        engine::Dot(water.shore[i + 1] - water.edge[i + 1], water.inward) <= 0.01f) {
      continue;
    }
    // The sand starts 0.2 out under the water, which is drawn over it, so no gap opens along the
    // shore.
    const std::array<Vector3, 4> quad{
        water.shore[i] - water.inward * 0.2f, water.shore[i + 1] - water.inward * 0.2f,
        water.shore[i + 1] + water.inward * kSandWidth, water.shore[i] + water.inward * kSandWidth};
    renderer.AddFace(quad, sand, false, Vector3::Up());
  }
  renderer.EndShape(kSandLayer, far);
  strip(water.edge, 0.0f, 0.0f, rule.color, far - 1.0f);
  // A lighter band of shallow water along the shore.
  std::vector<Vector3> shallow;
  for (std::size_t i = 0; i < water.shore.size(); ++i) {
    // Width of the water at this point. The band is at most 0.35 wide and shrinks with it: a reach
    // of 2 gives 0.35, a reach of 0.2 gives 0.2, so it does not pass the outer edge.
    const float reach = engine::Dot(water.shore[i] - water.edge[i], water.inward);
    shallow.push_back(water.shore[i] - water.inward * std::min(0.35f, reach));
  }
  strip(shallow, 0.0f, 0.0f, Lighter(rule.color, 0.18f), far - 2.0f);
}

// A point of the picture on the ground plane; none when its ray misses the ground.
std::optional<Vector3> GroundUnder(const CameraView& view, float sx, float sy) {
  const std::optional<engine::Matrix4x4> clipToWorld = view.worldToClip.TryInverse();
  if (!clipToWorld) return std::nullopt;
  const engine::Rect& r = view.pixelRect;
  // From pixels to clip coordinates, -1 at the rectangle's lower bound and 1 at its upper one.
  const float x = (sx - r.x) / r.width * 2.0f - 1.0f;
  const float y = (sy - r.y) / r.height * 2.0f - 1.0f;
  // The division by w undoes the perspective; without it the points of a perspective camera would
  // be wrong.
  auto unproject = [&](float z) {
    const engine::Vector4 p = *clipToWorld * engine::Vector4{x, y, z, 1.0f};
    return Vector3{p.x / p.w, p.y / p.w, p.z / p.w};
  };
  const Vector3 a = unproject(-1.0f);
  const Vector3 b = unproject(1.0f);
  // The ray has to start above the ground and end below it. Written as a negation, the test also
  // rejects NaN heights.
  if (!(a.y > 0.0f && b.y < 0.0f)) return std::nullopt;
  // With a at height 9 and b at -3 the ground is met at 0.75 of the way.
  return a + (b - a) * (a.y / (a.y - b.y));
}

}  // namespace

game::BlockedGround PlaceDrawer::BlockedCells(const engine::World& world) {
  game::BlockedGround blocked;
  // Says which list cover fills. The lambda reads the pointer on each call, so redirecting it
  // below switches from rails to objects.
  std::vector<engine::Vector2Int>* cells = &blocked.rails;
  auto cover = [&](float x0, float z0, float x1, float z1) {
    // Takes each unit cell the rectangle touches, both ends included; rectangles that overlap add
    // a cell more than once.
    for (int x = static_cast<int>(std::floor(x0)); x <= static_cast<int>(std::floor(x1)); ++x) {
      for (int z = static_cast<int>(std::floor(z0)); z <= static_cast<int>(std::floor(z1)); ++z) {
        cells->push_back({x, z});
      }
    }
  };
  if (const auto* rail = world.FindObjectOfType<game::RailTilemap>()) {
    if (const engine::Tilemap* map = rail->GetTilemap()) {
      for (const auto& [cell, param] : rail->RailParams()) {
        // The cell's square in the world, from two opposite corners.
        const Vector3 a = map->CellToWorld(cell);
        const Vector3 b = map->CellToWorld({cell.x + 1, cell.y + 1, cell.z});
        // A cell's far side lies on its neighbour's border, and floor would count that neighbour
        // too. For a square from 2 to 3 the range becomes 2.05 to 2.95 and covers cell 2 alone.
        const float inset = 0.05f;
        cover(std::min(a.x, b.x) + inset, std::min(a.z, b.z) + inset, std::max(a.x, b.x) - inset,
              std::max(a.z, b.z) - inset);
      }
    }
  }
  cells = &blocked.objects;
  for (const engine::BoxCollider* box : world.FindObjectsOfType<engine::BoxCollider>()) {
    if (!box->IsQueryable()) continue;
    const engine::Bounds bounds = box->WorldBounds();
    if (bounds.extents.x > kLargestObject || bounds.extents.z > kLargestObject) continue;
    cover(bounds.Min().x, bounds.Min().z, bounds.Max().x, bounds.Max().z);
  }
  // Road rectangles lie on the ground plane, so their y is the world's z. They count as objects,
  // not as rails.
  for (const engine::Rect& road : SceneryDrawer::RoadAreas(world)) {
    cover(road.xMin(), road.yMin(), road.xMax(), road.yMax());
  }
  return blocked;
}

game::PlaceArea PlaceDrawer::AreaOf(const CameraView& view) {
  game::PlaceArea area;
  area.eye = view.position;
  area.perspective = !view.orthographic;
  const engine::Rect& r = view.pixelRect;
  const std::array<std::optional<Vector3>, 4> corners{
      GroundUnder(view, r.xMin(), r.yMin()), GroundUnder(view, r.xMax(), r.yMin()),
      GroundUnder(view, r.xMin(), r.yMax()), GroundUnder(view, r.xMax(), r.yMax())};
  float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
  for (const auto& c : corners) {
    // A corner that looks past the ground, as above a horizon, is left out, and the others still
    // span the area.
    if (!c) continue;
    x0 = std::min(x0, c->x), x1 = std::max(x1, c->x);
    z0 = std::min(z0, c->z), z1 = std::max(z1, c->z);
  }
  // True only when no corner met the ground, as the start values are then untouched; a 16 by 9
  // area round the camera stands in.
  if (x0 > x1) {
    area.design = {view.position.x - 8.0f, view.position.z - 4.5f, 16.0f, 9.0f};
    return area;
  }
  // The 16:9 picture inside what this screen shows: wider screens show more at the sides,
  // taller ones more above and below.
  float halfX = (x1 - x0) * 0.5f;
  float halfZ = (z1 - z0) * 0.5f;
  // A view of 20 by 9 is wider than 16:9, so the width is cut to 16; one of 16 by 12 is taller, so
  // the height is cut to 9. The result stays centred in the view.
  if (halfZ / halfX <= kDesignAspect) {
    halfX = halfZ / kDesignAspect;
  } else {
    halfZ = halfX * kDesignAspect;
  }
  const float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f;
  area.design = engine::Rect::MinMaxRect(cx - halfX, cz - halfZ, cx + halfX, cz + halfZ);
  return area;
}

std::uint32_t PlaceDrawer::SeedOf(const engine::World& world) {
  const auto* scenes = world.FindService<engine::SceneManager>();
  if (!scenes) return 0;
  const std::string& scene = scenes->GetActiveScene().Name();
  // Shorter names are not passed on for parsing and count as having no stage number.
  const int stageNo = scene.size() >= 7 ? game::GameModeBase::StageNoOfName(scene) : -1;
  // Raised to 0 before the cast, since -1 would wrap to the largest unsigned value. Scenes without
  // a number therefore share seed 0 with worlds that have no scene manager.
  return static_cast<std::uint32_t>(std::max(0, stageNo));
}

game::PlaceLayout PlaceDrawer::Layout(const engine::World& world, const game::Place& place,
                                      const CameraView& view) {
  // Nothing is kept between calls: each one scans the rails, colliders and roads again, so the
  // layout follows the world and the camera as they are now.
  return game::LayPlace(place, SeedOf(world), AreaOf(view), BlockedCells(world));
}

void PlaceDrawer::Draw(const engine::World& world, const game::Place& place, const CameraView& view,
                       Renderer3D& renderer) const {
  const game::PlaceLayout layout = Layout(world, place, view);
  Lighting light;
  light.ambient = place.ambient;
  light.diffuse = place.diffuse;
  // Set before the first shape, because colours are shaded while the shapes are being built. The
  // renderer's earlier lighting is not put back afterwards.
  renderer.SetLighting(light);
  // The layout gives the outline and the place gives the colours, so both must be present. Water
  // comes before the pieces that lie on it.
  if (layout.water && place.water) DrawWater(renderer, *layout.water, *place.water);
  const bool dim = IsDim(place);
  for (const PlacedPiece& piece : layout.pieces) DrawPiece(renderer, piece, dim);
}

}  // namespace app
