/*
 * Draws the stage's scenery by finding objects of known component types in the world and building
 * simple solids, discs and flat faces for them. Draw picks a drawing function per object, and that
 * function wraps the object's transform in a Frame to turn measures in local units into world
 * ones. The renderer sorts the resulting items by layer and depth, so parts that need a fixed
 * order among themselves go into one BeginShape/EndShape pair. RoadOf feeds both the drawn roads
 * and RoadAreas, and KindOf feeds both Draw and Draws, which keeps the answers in step. Nothing is
 * kept between calls.
 */
#include "app/render/SceneryDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/render/NameColor.h"
#include "app/render/ScenePalette.h"
#include "engine/core/Transform.h"
#include "engine/math/MathF.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/OrientedBox.h"
#include "engine/springbone/SpringBoneSet.h"
#include "game/rail/RailTilemap.h"
#include "game/scenery/StoryProp.h"
#include "game/stage/Car.h"
#include "game/stage/SetCrossing.h"
#include "game/stage/SetSoftObject.h"
#include "game/stage/SetTouch.h"
#include "game/trains/CarLook.h"

namespace app {
namespace {

using engine::Color;
using engine::OrientedBox;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Decorations.
constexpr Color kTrunk = Rgb(176, 120, 80);
constexpr Color kCrown = Rgb(108, 196, 98);
constexpr Color kCrownLight = Rgb(150, 220, 112);
constexpr Color kApple = Rgb(244, 88, 88);
constexpr Color kStem = Rgb(96, 176, 84);
constexpr Color kFlowerHeart = Rgb(255, 206, 64);
// PetalColor takes the name's hash modulo the size of this list, so adding, removing or reordering
// colours gives existing flowers other petals.
constexpr std::array<Color, 5> kPetals{Rgb(255, 132, 176), Rgb(255, 250, 252), Rgb(255, 164, 96),
                                       Rgb(196, 148, 255), Rgb(250, 100, 116)};
// DrawBush walks through these by clump index and starts again after the last, so neighbouring
// clumps differ.
constexpr std::array<Color, 3> kBushGreens{Rgb(88, 180, 98), Rgb(116, 200, 106), Rgb(76, 166, 92)};
// The crossing: a white post, a dark lamp board with two red lamps, a striped bar.
constexpr Color kPost = Rgb(238, 238, 244);
constexpr Color kBoard = Rgb(70, 78, 100);
constexpr Color kLampOff = Rgb(128, 58, 64);
constexpr Color kLampOn = Rgb(255, 72, 60);
constexpr Color kLampGlow = Rgb(255, 150, 110, 170);
constexpr Color kStripeYellow = Rgb(255, 212, 48);
constexpr Color kStripeDark = Rgb(48, 46, 56);
// Road cars and their road.
constexpr Color kGlass = Rgb(206, 236, 255);
constexpr Color kHeadlight = Rgb(255, 248, 196);
constexpr Color kTailLight = Rgb(255, 112, 100);
constexpr Color kTyre = Rgb(62, 64, 78);
constexpr Color kHub = Rgb(214, 218, 228);
constexpr Color kRoad = Rgb(176, 182, 196);
constexpr Color kRoadLine = Rgb(255, 255, 255, 230);
// Story pictures: a warm sun, soft clouds, a red flag on a white pole.
constexpr Color kSun = Rgb(255, 196, 60);
constexpr Color kSunLight = Rgb(255, 232, 120);
constexpr Color kCloud = Rgb(252, 252, 255);
constexpr Color kCloudShade = Rgb(226, 234, 248);
constexpr Color kFlag = Rgb(240, 84, 84);
constexpr Color kFlagGlow = Rgb(255, 226, 96, 150);
// The tale's small things.
constexpr Color kStar = Rgb(255, 220, 84);
constexpr Color kStarLight = Rgb(255, 238, 150);
constexpr Color kStarGlow = Rgb(255, 240, 170, 110);
constexpr Color kSnow = Rgb(250, 252, 255);
constexpr Color kVein = Rgb(120, 70, 40);
constexpr Color kAcorn = Rgb(182, 118, 64);
constexpr Color kAcornCap = Rgb(120, 84, 52);
constexpr Color kBirdBelly = Rgb(255, 250, 240);
constexpr Color kBeak = Rgb(255, 170, 60);
constexpr Color kCabin = Rgb(250, 250, 246);
constexpr Color kFunnel = Rgb(70, 78, 100);
constexpr Color kFoam = Rgb(255, 255, 255, 150);
constexpr Color kEye = Rgb(40, 40, 52);
constexpr Color kRailing = Rgb(214, 96, 72);
constexpr Color kRailingTop = Rgb(236, 128, 96);

// Measures in the decoration's own units, before its scale.
constexpr float kTrunkHeight = 0.95f;
constexpr float kTrunkRadius = 0.12f;
// With a height radius of 0.42 the crown's underside is at 1.2 - 0.42 = 0.78, below the trunk's
// top at 0.95, so the trunk ends inside the crown.
constexpr Vector3 kCrownAt{0.0f, 1.2f, 0.0f};  // without a "Crown" child
constexpr Vector3 kCrownRadii{0.46f, 0.42f, 0.46f};
constexpr Vector3 kBlossomAt{0.0f, 0.4f, 0.0f};  // without a "Blossom" child
constexpr int kPetalCount = 6;
// Distance from the blossom's centre to a petal's centre. With a petal's long half axis of 0.1 it
// covers 0.02 to 0.22, and the heart, 0.07 in radius, hides the inner ends.
constexpr float kPetalReach = 0.12f;
constexpr float kClumpRadius = 0.3f;
constexpr float kBarLength = 2.0f;
// Used as a half extent, so the bar is 0.14 across.
constexpr float kBarThickness = 0.07f;
constexpr int kBarStripes = 10;
constexpr float kBarFront = -0.12f;  // the bar turns in front of the post
constexpr float kLampFront = -0.06f;
constexpr float kPostTop = 1.62f;
constexpr float kRoadMargin = 0.25f;  // road beyond the car on each side
// Length of a dash in the road's middle line and also of the gap after it.
constexpr float kDash = 0.3f;
constexpr int kSegments = 16;
constexpr int kRoundSegments = 28;  // big round shapes: a smooth outline

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Color Lighter(Color c, float k) { return Color::Lerp(c, Color::White(), k); }

// The same name always picks the same petals.
Color PetalColor(std::string_view name) {
  // This is the FNV-1a hash; the unsigned arithmetic wraps by definition. Casting to unsigned char
  // stops bytes above 127 from being sign-extended where char is signed, so a name gives the same
  // colour on any platform.
  std::uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return kPetals[h % kPetals.size()];
}

// A decoration's own space: points and sizes in its units, out in the world with its
// transform (so its wobble and growth show).
struct Frame {
  // Held by reference: a Frame is valid only as long as its transform and is meant to live within
  // one drawing call.
  const Transform& t;

  Vector3 At(Vector3 local) const { return t.TransformPoint(local); }
  // Takes the scale without its sign, because a mirrored object has a negative scale while radii
  // and half extents must stay positive: 0.5 under a scale of -2 becomes 1.0.
  Vector3 Size(Vector3 local) const { return engine::Scale(local, Abs(t.LossyScale())); }
  Quaternion Rotation() const { return t.Rotation(); }
};

// A child's world position, or the decoration's default place for it.
Vector3 PartAt(const Frame& frame, std::string_view child, Vector3 fallback) {
  // The child's position is already in world space, while the fallback is in the decoration's
  // units and still has to go through the frame.
  const Transform* part = frame.t.Find(child);
  return part ? part->Position() : frame.At(fallback);
}

// The world-space offset that a spring bone adds to a child. It is zero when the object has no
// bone set or no such child, so callers can add it without checking.
Vector3 SwayAt(const engine::GameObject& object, std::string_view child) {
  const auto* bones = object.GetComponent<engine::SpringBoneSet>();
  const Transform* part = object.GetTransform().Find(child);
  return bones && part ? bones->SwayOf(part->GetGameObject()) : Vector3::Zero();
}

// Lays a soft shadow under a point: x and z come from that point, but the height comes from the
// object's own position, so a crown high up still casts its shadow at the foot. rx and rz are in
// the decoration's units and get its scale here. strength multiplies the alpha, so 1.3 turns 60 of
// 255 into 78.
void DrawShadow(Renderer3D& renderer, const Frame& frame, Vector3 at, float rx, float rz,
                float strength = 1.0f) {
  Color shadow = palette::kShadow;
  shadow.a *= strength;
  const Vector3 scale = Abs(frame.t.LossyScale());
  const Vector3 center{at.x, frame.t.Position().y + 0.003f, at.z};
  renderer.DrawSoftDisc(center, frame.t.Right() * (rx * scale.x),
                        frame.t.Forward() * (rz * scale.z), shadow, 0.5f, DrawLayer::Shadow);
}

// A round crown on a short trunk; the crown rides on its spring bone's sway.
void DrawTree(Renderer3D& renderer, const game::SetTouch& set) {
  const Frame frame{set.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  // The sway is added after the child's position has become a world position, since it is a world
  // offset itself. The shadow below uses the swayed point and so moves with the crown.
  const Vector3 crown = PartAt(frame, "Crown", kCrownAt) + SwayAt(set.GetGameObject(), "Crown");
  const Vector3 radii = frame.Size(kCrownRadii);
  DrawShadow(renderer, frame, crown, 0.62f, 0.62f);
  const Vector3 scale = Abs(frame.t.LossyScale());
  // A cylinder is given by its centre, hence half the height, and has one radius, so the larger of
  // the two horizontal scales is taken for it.
  renderer.DrawCylinder(frame.At({0.0f, kTrunkHeight * 0.5f, 0.0f}), rotation,
                        kTrunkRadius * std::max(scale.x, scale.z), kTrunkHeight * scale.y, kTrunk,
                        kSegments);
  renderer.DrawSphere(crown, rotation, radii, kCrown, kRoundSegments);
  // A lighter puff on top and a few apples around it: a picture-book tree.
  const Vector3 up = rotation * Vector3::Up();
  // At scale 1 the puff's centre lies about 0.5 crown radii from the crown's centre and its own
  // radius is 0.55 of the crown's, so it reaches about 1.05 and just breaks through the surface.
  renderer.DrawSphere(crown + up * (radii.y * 0.42f) + rotation * Vector3{-0.1f, 0.0f, -0.08f},
                      rotation, radii * 0.55f, kCrownLight, kRoundSegments);
  constexpr std::array<Vector3, 3> kApples{
      {{0.62f, 0.35f, -0.5f}, {-0.7f, 0.2f, -0.4f}, {0.15f, 0.55f, 0.7f}}};
  for (const Vector3& a : kApples) {
    // A unit direction stretched by the three radii ends exactly on the ellipsoid's surface, so an
    // apple is half sunk into the crown whatever the tree's proportions.
    const Vector3 at = crown + rotation * engine::Scale(a.Normalized(), radii);
    renderer.DrawSphere(at, rotation, Vector3::One() * (0.075f * scale.x), kApple, 8);
  }
}

// A stem with two leaves and a blossom of round petals around a yellow heart.
void DrawFlower(Renderer3D& renderer, const game::SetTouch& set) {
  const Frame frame{set.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  // The swayed blossom is worked out first because the stem is then stretched from the base to it:
  // blossom and stem stay joined however far the bone swings.
  const Vector3 blossom =
      PartAt(frame, "Blossom", kBlossomAt) + SwayAt(set.GetGameObject(), "Blossom");
  const Vector3 scale = Abs(frame.t.LossyScale());
  const Vector3 base = frame.t.Position();
  DrawShadow(renderer, frame, blossom, 0.3f, 0.3f, 0.8f);
  const Vector3 stem = blossom - base;
  // Tilts the stem from straight up to the line towards the blossom. When the blossom sits on the
  // base the line has no direction to turn to, so the plain rotation is kept.
  const Quaternion stemTurn = stem.SqrMagnitude() > 1e-8f
                                  ? Quaternion::FromToRotation(Vector3::Up(), stem) * rotation
                                  : rotation;
  renderer.DrawCylinder(base + stem * 0.5f, stemTurn, 0.025f * scale.x, stem.Magnitude(), kStem, 8);
  // One leaf on either side, tipped 35 degrees opposite ways. They are placed 35 percent of the
  // way along the bent stem, so they follow its sway too.
  for (float side : {-1.0f, 1.0f}) {
    const Quaternion lean = rotation * Quaternion::AngleAxis(side * -35.0f, Vector3::Forward());
    renderer.DrawSphere(base + stem * 0.35f + rotation * Vector3{side * 0.08f * scale.x, 0, 0},
                        lean, frame.Size({0.09f, 0.035f, 0.05f}), kStem, 10);
  }
  const Color petal = PetalColor(set.GetGameObject().Name());
  for (int i = 0; i < kPetalCount; ++i) {
    const float a = 2.0f * engine::MathF::Pi * static_cast<float>(i) / kPetalCount;
    const Vector3 out{std::cos(a) * kPetalReach, 0.0f, std::sin(a) * kPetalReach};
    // The angle is negated because a positive turn about up carries x towards -z, while out runs
    // from x towards +z. At a = 90 degrees the petal sits on +z, and the turn of -90 degrees
    // points its long x axis there too.
    const Quaternion turn =
        rotation * Quaternion::AngleAxis(-a * engine::MathF::Rad2Deg, Vector3::Up());
    // Petals take the object's rotation, not the stem's tilt, so the blossom stays level with the
    // object while it sways.
    renderer.DrawSphere(blossom + rotation * engine::Scale(out, scale), turn,
                        frame.Size({0.1f, 0.045f, 0.075f}), petal, 10);
  }
  // Raised by 0.03 with a half height of 0.05, the heart tops out at 0.08, above the petals'
  // 0.045.
  renderer.DrawSphere(blossom + rotation * Vector3{0.0f, 0.03f * scale.y, 0.0f}, rotation,
                      frame.Size({0.07f, 0.05f, 0.07f}), kFlowerHeart, 10);
}

// One leafy clump per spring bone, standing on the ground under it and leaning its top
// by the bone's sway.
void DrawBush(Renderer3D& renderer, const game::SetSoftObject& soft) {
  const Frame frame{soft.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  const Vector3 base = frame.t.Position();
  struct Clump {
    Vector3 rest;
    Vector3 sway;
  };
  // Positions and sways are gathered first, so the drawing below is the same for bones and for the
  // fallback clump.
  std::vector<Clump> clumps;
  if (const auto* bones = soft.GetComponent<engine::SpringBoneSet>()) {
    for (const engine::SpringBone& bone : bones->Bones()) {
      // A bone whose object can no longer be resolved is left out; the others still get their
      // clumps.
      if (const engine::GameObject* object = bone.object.Get()) {
        clumps.push_back({object->GetTransform().Position(), bone.sway});
      }
    }
  }
  // Without any usable bone the bush is still drawn, as a single clump at rest 0.4 units up.
  if (clumps.empty()) clumps.push_back({frame.At({0.0f, 0.4f, 0.0f}), Vector3::Zero()});
  DrawShadow(renderer, frame, base, 0.75f, 0.5f);
  const Vector3 radii = frame.Size(Vector3::One() * kClumpRadius);
  for (std::size_t i = 0; i < clumps.size(); ++i) {
    // The foot is straight below the bone's rest position at the bush's own height. It does not
    // move with the sway, which makes it the pivot of the lean.
    const Vector3 foot{clumps[i].rest.x, base.y, clumps[i].rest.z};
    const Vector3 stand = clumps[i].rest - foot;
    const Vector3 leaned = stand + clumps[i].sway;
    // Turns the clump by the angle between its upright and its swayed line. A bone 0.4 above the
    // foot with a sideways sway of 0.1 leans by about 14 degrees. A bone level with the foot has
    // no upright line to start from, so it keeps the bush's rotation.
    const Quaternion lean = stand.SqrMagnitude() > 1e-8f
                                ? Quaternion::FromToRotation(stand, leaned) * rotation
                                : rotation;
    // Taller than wide, so the lean shows; a lighter puff on top of each, leaning with it.
    const Vector3 shape{radii.x, radii.y * 1.15f, radii.z};
    const Color green = kBushGreens[i % kBushGreens.size()];
    renderer.DrawSphere(foot + leaned, lean, shape, green, kRoundSegments);
    // The offset is turned by the lean before it is added, otherwise the puff would slide off its
    // clump as the clump tips.
    const Vector3 top = lean * Vector3{-0.06f * radii.x, shape.y * 0.55f, -0.05f * radii.z};
    renderer.DrawSphere(foot + leaned + top, lean, shape * 0.5f, Lighter(green, 0.22f), kSegments);
  }
}

// The crossing: a post with its sign, two lamps of which the one under the lamp object
// shines, and the striped bar turning with its object.
void DrawCrossing(Renderer3D& renderer, const game::SetCrossing& crossing) {
  const Frame frame{crossing.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  const Vector3 scale = Abs(frame.t.LossyScale());
  const Transform* postPart = frame.t.Find("Post");
  // The \"Post\" child decides where the post stands, and the crossing's own position serves when
  // there is none.
  const Vector3 foot = postPart ? postPart->Position() : frame.t.Position();
  const Vector3 up = rotation * Vector3::Up();
  DrawShadow(renderer, frame, foot, 0.3f, 0.3f);
  // Cylinders are placed by their centre: the base plate spans heights 0 to 0.1, and the post
  // after it runs from the foot to kPostTop.
  renderer.DrawCylinder(foot + up * (0.05f * scale.y), rotation, 0.16f * scale.x, 0.1f * scale.y,
                        kBoard, kSegments);
  renderer.DrawCylinder(foot + up * (kPostTop * 0.5f * scale.y), rotation, 0.05f * scale.x,
                        kPostTop * scale.y, kPost, 12);

  // The sign: a yellow cross above the lamps.
  renderer.BeginShape();
  // Both arms share one centre and belong to one shape, so they are sorted as a single item; as
  // two items at equal depth their order would not be settled here.
  for (float tilt : {35.0f, -35.0f}) {
    const OrientedBox arm{frame.At({0.0f, 1.72f, 0.0f}),
                          rotation * Quaternion::AngleAxis(tilt, Vector3::Forward()),
                          frame.Size({0.3f, 0.05f, 0.02f})};
    renderer.AddBeveledBox(arm, kStripeYellow, 0.015f);
  }
  renderer.EndShape(static_cast<int>(DrawLayer::World),
                    renderer.View().Depth(frame.At({0.0f, 1.72f, 0.0f})));

  // The child is looked up by the exact name \"Ramp\", so this string has to match the stage
  // object's. Without that child both lamps are drawn dark.
  const engine::GameObject* lampObject =
      frame.t.Find("Ramp") ? &frame.t.Find("Ramp")->GetGameObject() : nullptr;
  // An inactive lamp object, or one under an inactive parent, also means that neither lamp shines.
  const bool lit = lampObject && lampObject->ActiveInHierarchy();
  // The local position is compared with the lamp constants below, which frame.At reads as points
  // in the crossing's space, so both must be measured from the same origin. On a tie the left lamp
  // is chosen.
  const Vector3 lampLocal = lampObject ? lampObject->GetTransform().LocalPosition() : Vector3{};
  const Vector3 boardAt{0.0f, game::SetCrossing::kLampLeft.y, 0.0f};
  renderer.DrawBeveledBox({frame.At(boardAt), rotation, frame.Size({0.42f, 0.1f, 0.04f})}, kBoard,
                          0.03f);
  const std::array<Vector3, 2> lamps{game::SetCrossing::kLampLeft, game::SetCrossing::kLampRight};
  // The lamp nearer to where the lamp object stands is the one alight.
  const std::size_t on =
      (lampLocal - lamps[0]).SqrMagnitude() <= (lampLocal - lamps[1]).SqrMagnitude() ? 0 : 1;
  for (std::size_t i = 0; i < lamps.size(); ++i) {
    // The board is 0.04 deep on either side of its middle; moving the lamps 0.06 forward, towards
    // -z, lets the balls of radius 0.1 bulge well out of its front.
    const Vector3 at = frame.At(lamps[i] + Vector3{0.0f, 0.0f, kLampFront});
    const bool shining = lit && i == on;
    renderer.DrawSphere(at, rotation, Vector3::One() * (0.1f * scale.x),
                        shining ? kLampOn : kLampOff, 12);
    if (!shining) continue;
    const CameraView& view = renderer.View();
    // In an orthographic view the lines of sight are parallel, so the way back to the eye is the
    // same everywhere. In perspective it runs from this lamp to the camera's position.
    const Vector3 towardEye = view.orthographic ? -view.forward : (view.position - at).Normalized();
    // Together with the view's up this spans a plane facing the camera, so the glow looks round
    // from any angle.
    const Vector3 right = engine::Cross(view.up, view.forward).Normalized();
    // The step of 0.12 towards the eye brings the glow's centre nearer than the ball's. Both are
    // in the World layer, where depth decides, so the glow is painted over its lamp.
    renderer.DrawSoftDisc(at + towardEye * 0.12f, right * (0.3f * scale.x),
                          view.up * (0.3f * scale.y), kLampGlow, 0.25f, DrawLayer::World);
  }

  const Transform* poll = frame.t.Find("Poll");
  // The bar is the last part drawn, so leaving here drops nothing but the bar and its weight.
  if (!poll || !poll->GetGameObject().ActiveInHierarchy()) return;
  // The bar runs up its object's y axis from the pivot; its rotation is the gate's angle.
  const Frame bar{*poll};
  const Quaternion barTurn = bar.Rotation();
  renderer.BeginShape();
  // 2.0 / 10 gives stripes 0.2 long. Their centres run from 0.1 to 1.9, and with half lengths of
  // 0.1 they meet without gaps.
  const float stripe = kBarLength / kBarStripes;
  for (int i = 0; i < kBarStripes; ++i) {
    const Vector3 centre{0.0f, stripe * (static_cast<float>(i) + 0.5f), kBarFront};
    const OrientedBox piece{bar.At(centre), barTurn,
                            bar.Size({kBarThickness, stripe * 0.5f, kBarThickness})};
    renderer.AddBeveledBox(piece, i % 2 == 0 ? kStripeYellow : kStripeDark, 0.01f);
  }
  // The counterweight is on the other side of the pivot, from -0.29 to -0.11, so it swings down as
  // the bar goes up.
  const OrientedBox weight{bar.At({0.0f, -0.2f, kBarFront}), barTurn,
                           bar.Size({0.09f, 0.09f, 0.09f})};
  renderer.AddBeveledBox(weight, kBoard, 0.03f);
  // The sort depth is taken at the middle of the bar at its present angle, so it changes as the
  // gate turns.
  renderer.EndShape(static_cast<int>(DrawLayer::World),
                    renderer.View().Depth(bar.At({0.0f, kBarLength * 0.5f, kBarFront})));
}

// A road car: a low body in its look's colour with a glass cabin and a roof, headlights
// at the front (+x of the look), tail lights behind, fat tyres at the corners.
void DrawRoadCar(Renderer3D& renderer, const game::Car& car) {
  // The look may sit on a child object. If there is one, its transform carries the picture;
  // otherwise the car's own transform is used with the default size and colour below.
  const game::CarLook* look = car.GetGameObject().GetComponentInChildren<game::CarLook>();
  const Transform& bone = look ? look->GetTransform() : car.GetTransform();
  const Vector3 size =
      engine::Scale(look ? look->size : Vector3{1.5f, 0.6f, 0.9f}, Abs(bone.LossyScale()));
  // A car scaled down to nothing along any axis is left out altogether, shadow and tyres included,
  // rather than built from boxes without volume.
  if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) return;
  const Color paint = look ? look->bodyColor : Rgb(79, 195, 247);
  const Quaternion rotation = bone.Rotation();
  const Vector3 bottom = bone.Position();
  // Takes lengths in world units from the middle of the car's underside. size already contains the
  // scale, so this only turns and moves.
  auto at = [&](float x, float y, float z) { return bottom + rotation * Vector3{x, y, z}; };
  // The low body takes 55 percent of the height and the cabin with its roof the rest: 0.33 and
  // 0.27 for a height of 0.6.
  const float lowHeight = size.y * 0.55f;

  const Frame frame{car.GetTransform()};
  DrawShadow(renderer, frame, at(0.0f, 0.0f, 0.0f), size.x * 0.6f + 0.08f, size.z * 0.6f + 0.1f,
             1.3f);

  // Tyres at the corners, their axles across the car.
  const Transform* rig = bone.Parent();
  // The wheel object is looked for beside the look, under their common parent. Without it the
  // tyres are centred on the look's position.
  const Transform* wheels = rig ? rig->Find("Wheels") : nullptr;
  // The tyres stand on the ground under the wheel bone, wherever the rig puts it.
  const float tyre = size.y * 0.26f;
  const Vector3 hubs = wheels ? wheels->Position() : bottom;
  // x and z follow the wheel bone, but the height is the car's ground height plus one tyre radius,
  // so the tyres touch the ground.
  const Vector3 axle{hubs.x, car.GetTransform().Position().y + tyre, hubs.z};
  // A cylinder's axis is its rotation's up; a quarter turn about x lays it along z, across the
  // car.
  const Quaternion across = rotation * Quaternion::AngleAxis(90.0f, Vector3::Right());
  for (float x : {-0.32f, 0.32f}) {
    for (float z : {-0.5f, 0.5f}) {
      // Tyre centres are 0.46 of the car's width from its middle. With a tyre width of 0.16 they
      // cover 0.38 to 0.54, so they stick out 0.04 beyond the body's side at 0.5.
      const Vector3 hub = axle + rotation * Vector3{x * size.x, 0.0f, z * size.z * 0.92f};
      renderer.DrawCylinder(hub, across, tyre, size.z * 0.16f, kTyre, kSegments);
      // The hub cap is centred 0.085 of the width further out, at 0.545, and is 0.02 thick. Its
      // outer face at 0.555 therefore clears the tyre's at 0.54.
      renderer.DrawCylinder(hub + rotation * Vector3{0.0f, 0.0f, z * size.z * 0.17f}, across,
                            tyre * 0.45f, size.z * 0.02f, kHub, 10);
    }
  }

  const OrientedBox body{
      at(0.0f, lowHeight * 0.5f, 0.0f), rotation, {size.x * 0.5f, lowHeight * 0.5f, size.z * 0.5f}};
  const float cabinHeight = size.y - lowHeight;
  // The cabin fills the part above the body from 0 to 0.84 of its height and the roof from 0.8 to
  // 1.0. They overlap a little, so no gap opens, and the roof ends exactly at size.y.
  const OrientedBox cabin{at(-size.x * 0.06f, lowHeight + cabinHeight * 0.42f, 0.0f),
                          rotation,
                          {size.x * 0.29f, cabinHeight * 0.42f, size.z * 0.42f}};
  const OrientedBox roof{at(-size.x * 0.06f, lowHeight + cabinHeight * 0.9f, 0.0f),
                         rotation,
                         {size.x * 0.25f, cabinHeight * 0.1f, size.z * 0.38f}};
  // Faces in one shape are painted in the order added, so this order matters: body, then cabin,
  // then roof, and the lights last so that the body does not cover them.
  renderer.BeginShape();
  renderer.AddBeveledBox(body, paint, std::min(size.y, size.z) * 0.2f);
  renderer.AddBeveledBox(cabin, kGlass, cabinHeight * 0.25f);
  renderer.AddBeveledBox(roof, Lighter(paint, 0.15f), cabinHeight * 0.08f);
  for (float z : {-0.3f, 0.3f}) {
    // The lights are centred on the end faces, so half of their depth stands out. Their half
    // extents are fixed world lengths and do not grow with the car.
    const Vector3 front = at(size.x * 0.5f, lowHeight * 0.55f, z * size.z);
    renderer.AddBeveledBox({front, rotation, {0.03f, 0.06f, 0.08f}}, kHeadlight, 0.015f);
    const Vector3 back = at(-size.x * 0.5f, lowHeight * 0.55f, z * size.z);
    renderer.AddBeveledBox({back, rotation, {0.025f, 0.05f, 0.06f}}, kTailLight, 0.012f);
  }
  renderer.EndShape(static_cast<int>(DrawLayer::World), renderer.View().Depth(body.center));
}

// The road a car drives on: along z at its x, from one end of its run to the other, a
// car's half length further, with white edges and a dashed middle.
struct Road {
  // The road's middle in x; from and to are world z values with from the smaller one, and y is the
  // height the road is drawn at.
  float x;
  float y;
  float from;
  float to;
  float halfWidth;

  // Cars that share a run should give one road, so x and both ends are compared with a small
  // tolerance. Height and width are not compared: when they differ, the road of the car found
  // first is the one drawn.
  bool SameAs(const Road& o) const {
    return std::fabs(x - o.x) < 1e-3f && std::fabs(from - o.from) < 1e-3f &&
           std::fabs(to - o.to) < 1e-3f;
  }
};

// Works out a car's road from its position, the two ends of its run and its collider. Draw and
// RoadAreas both use it, so a change here moves the picture and the reported areas together.
Road RoadOf(const game::Car& car) {
  const Transform& t = car.GetTransform();
  const Vector3 scale = Abs(t.LossyScale());
  const auto* box = car.GetComponent<engine::BoxCollider>();
  // Without a collider a footprint of 1.6 by 1.0 is assumed, which gives a road 2 * (0.8 + 0.25) =
  // 2.1 wide.
  const Vector3 footprint = box ? engine::Scale(box->size, scale) : Vector3{1.6f, 1.0f, 1.0f};
  const float reach = footprint.z * 0.5f;
  Road road;
  road.x = t.Position().x;
  road.y = t.Position().y + 0.001f;
  // The two ends of the run may come in either order, so they are sorted here. A run from 4 to -4
  // with a car 1.0 long gives a road from -4.5 to 4.5.
  road.from = std::min(car.MoveTop(), car.MoveBottom()) - reach;
  road.to = std::max(car.MoveTop(), car.MoveBottom()) + reach;
  road.halfWidth = footprint.x * 0.5f + kRoadMargin;
  return road;
}

// Whether a point of the ground lies on a rail cell: the road's middle line stops there.
bool OnRails(const game::RailTilemap* rail, Vector3 at) {
  // Without a rail map nothing counts as rails, and the middle line is drawn along the whole road.
  return rail && rail->RailParams().count(rail->GetLocalLocation(at)) != 0;
}

void DrawRoad(Renderer3D& renderer, const Road& road, const game::RailTilemap* rail) {
  // Adds a flat rectangle to the shape being built, so it has to be called between BeginShape and
  // EndShape. x0 and x1 are offsets from the road's middle, z0 and z1 are world values. AddFace
  // expects finished colours, which is why the shading is done here.
  auto strip = [&](float x0, float x1, float z0, float z1, Color color) {
    const std::array<Vector3, 4> quad{
        Vector3{road.x + x0, road.y, z0}, Vector3{road.x + x0, road.y, z1},
        Vector3{road.x + x1, road.y, z1}, Vector3{road.x + x1, road.y, z0}};
    const std::array<Color, 1> colors{renderer.Shade(color, Vector3::Up())};
    renderer.AddFace(quad, colors, false, Vector3::Up());
  };
  const float depth = renderer.View().Depth({road.x, road.y, (road.from + road.to) * 0.5f});
  renderer.BeginShape();
  strip(-road.halfWidth, road.halfWidth, road.from, road.to, kRoad);
  renderer.EndShape(SceneryDrawer::kRoadLayer, depth);
  renderer.BeginShape();
  // With a half width of 1.05 the line is centred at 0.93 and covers 0.90 to 0.96, which leaves a
  // grey rim outside it.
  const float edge = road.halfWidth - 0.12f;
  for (float side : {-1.0f, 1.0f}) {
    strip(side * edge - 0.03f, side * edge + 0.03f, road.from, road.to, kRoadLine);
  }
  // Dashes begin half a dash in from the end and repeat every 0.6. On a road from -4.5 to 4.5 the
  // first covers -4.35 to -4.05. The condition drops a last dash that would run past the end.
  for (float z = road.from + kDash * 0.5f; z + kDash <= road.to; z += 2.0f * kDash) {
    // The dash is tested at its start, middle and end, and one hit drops it whole, so no cut-off
    // piece is left beside the track.
    const bool crossesRails = OnRails(rail, {road.x, road.y, z}) ||
                              OnRails(rail, {road.x, road.y, z + kDash * 0.5f}) ||
                              OnRails(rail, {road.x, road.y, z + kDash});
    if (!crossesRails) strip(-0.035f, 0.035f, z, z + kDash, kRoadLine);
  }
  // The markings share the road's layer, so their slightly smaller depth is what puts them in
  // front of the surface.
  renderer.EndShape(SceneryDrawer::kRoadLayer, depth - 1e-3f);
}

// The sun: a round face of warm light with short rays all round, lying open to the sky.
void DrawSun(Renderer3D& renderer, const game::StoryProp& prop) {
  const Frame frame{prop.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  const float r = prop.size * 0.5f;
  const Vector3 center = frame.At(Vector3::Zero());
  // The half height is 0.3 of the radius, which flattens the ball into a lens.
  renderer.DrawSphere(center, rotation, frame.Size({r, r * 0.3f, r}), kSun, kRoundSegments);
  // At scale 1 the lighter lens is raised by 0.2 r and is 0.2 r high on each side, so it tops out
  // at 0.4 r. The face below reaches 0.3 r, so the light middle rises out of it.
  renderer.DrawSphere(center + rotation * Vector3{0.0f, r * 0.2f, 0.0f}, rotation,
                      frame.Size({r * 0.62f, r * 0.2f, r * 0.62f}), kSunLight, kRoundSegments);
  constexpr int kRays = 8;
  for (int i = 0; i < kRays; ++i) {
    const float a = 2.0f * engine::MathF::Pi * static_cast<float>(i) / kRays;
    const Vector3 out{std::cos(a), 0.0f, std::sin(a)};
    const Quaternion turn =
        rotation * Quaternion::AngleAxis(-a * engine::MathF::Rad2Deg, Vector3::Up());
    // A ray is centred 1.35 r out with a half length of 0.22 r. It covers 1.13 r to 1.57 r,
    // leaving a gap to the face, and its turn points the long axis outwards as with the flower's
    // petals.
    renderer.DrawSphere(frame.At(out * (r * 1.35f)), turn,
                        frame.Size({r * 0.22f, r * 0.08f, r * 0.09f}), kSun, 10);
  }
}

// A cloud: a few white puffs in a row, the middle one the biggest, with a soft shadow on
// the ground far below.
void DrawCloud(Renderer3D& renderer, const game::StoryProp& prop) {
  const Frame frame{prop.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  // The puffs reach from -1.85 r to 1.8 r along x, so with r a quarter of the size the cloud is
  // about 0.91 of its size wide.
  const float r = prop.size * 0.25f;
  constexpr std::array<Vector3, 4> kPuffs{
      {{-1.1f, 0.0f, 0.1f}, {-0.35f, 0.25f, -0.1f}, {0.45f, 0.15f, 0.05f}, {1.1f, -0.05f, -0.05f}}};
  constexpr std::array<float, 4> kSizes{0.75f, 1.1f, 0.95f, 0.7f};
  const Vector3 center = frame.At(Vector3::Zero());
  const Vector3 scale = Abs(frame.t.LossyScale());
  // The shadow's height is a fixed value just above the ground plane y = 0, not taken from the
  // cloud, so it stays on the ground however high the cloud floats.
  renderer.DrawSoftDisc(
      {center.x, 0.004f, center.z}, frame.t.Right() * (prop.size * 0.6f * scale.x),
      frame.t.Forward() * (prop.size * 0.3f * scale.z), palette::kShadow, 0.4f, DrawLayer::Shadow);
  for (std::size_t i = 0; i < kPuffs.size(); ++i) {
    const Vector3 at = frame.At(kPuffs[i] * r);
    const float k = kSizes[i] * r;
    // The grey puff is lowered by a quarter of k. At scale 1 it reaches down to -0.8 k while the
    // white one ends at -0.6 k, so a shaded rim shows underneath.
    renderer.DrawSphere(at - rotation * Vector3{0.0f, k * 0.25f, 0.0f}, rotation,
                        frame.Size({k, k * 0.55f, k * 0.8f}), kCloudShade, kRoundSegments);
    renderer.DrawSphere(at, rotation, frame.Size({k, k * 0.6f, k * 0.8f}), kCloud, kRoundSegments);
  }
}

// The mark the child drives to: a glow on the ground, a white pole and a red pennant that
// flies out to the right, tipped toward the sky so it shows from above too.
void DrawFlag(Renderer3D& renderer, const game::StoryProp& prop) {
  const Frame frame{prop.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  // The pole is 1.4 times the prop's size, and the pennant's corners below are fractions of this
  // height.
  const float height = prop.size * 1.4f;
  const Vector3 scale = Abs(frame.t.LossyScale());
  const Vector3 foot = frame.t.Position();
  renderer.DrawSoftDisc({foot.x, foot.y + 0.004f, foot.z}, frame.t.Right() * (prop.size * scale.x),
                        frame.t.Forward() * (prop.size * scale.z), kFlagGlow, 0.55f,
                        DrawLayer::GroundDecal);
  DrawShadow(renderer, frame, foot, 0.2f, 0.2f);
  renderer.DrawCylinder(frame.At({0.0f, height * 0.5f, 0.0f}), rotation, 0.05f * scale.x,
                        height * scale.y, kPost, kSegments);
  renderer.DrawSphere(frame.At({0.0f, height, 0.0f}), rotation, frame.Size({0.08f, 0.08f, 0.08f}),
                      kStripeYellow, 10);
  const float w = prop.size * 0.8f;
  // For size 1 the pennant is fixed near the pole's top at 1.37, its tip is 0.8 out at 1.15, and
  // its lower corner is at 0.87. The growing z offsets tilt the face out of the vertical.
  const std::array<Vector3, 3> pennant{frame.At({0.0f, height * 0.98f, 0.0f}),
                                       frame.At({w, height * 0.82f, w * 0.35f}),
                                       frame.At({0.0f, height * 0.62f, w * 0.5f})};
  renderer.DrawFace(pennant, kFlag);
}

// A star: five points lying open to the sky, with a soft glow round it. It stays lit:
// nothing in a picture blinks.
void DrawStar(Renderer3D& renderer, const game::StoryProp& prop) {
  const Frame frame{prop.GetTransform()};
  const float outer = prop.size * 0.5f;
  const float inner = outer * 0.45f;
  const Vector3 center = frame.At(Vector3::Zero());
  const Vector3 scale = Abs(frame.t.LossyScale());
  // The glow lies 0.01 below the star. Seen from above it is therefore the farther one and is
  // painted first, in the same layer.
  renderer.DrawSoftDisc(
      center - Vector3{0.0f, 0.01f, 0.0f}, frame.t.Right() * (outer * 1.5f * scale.x),
      frame.t.Forward() * (outer * 1.5f * scale.z), kStarGlow, 0.25f, DrawLayer::World);
  const auto point = [&](float angle, float radius) {
    return frame.At({std::cos(angle) * radius, 0.0f, std::sin(angle) * radius});
  };
  constexpr float kStep = 2.0f * engine::MathF::Pi / 5.0f;
  for (int i = 0; i < 5; ++i) {
    // Starts at 90 degrees, so the first tip points along +z, and the others follow 72 degrees
    // apart.
    const float a = 0.5f * engine::MathF::Pi + kStep * static_cast<float>(i);
    const Vector3 tip = point(a, outer);
    // An arm is two triangles sharing the line from the centre to the tip, in two tones, which
    // makes the flat star look folded. The inner corners lie 36 degrees to either side of the tip,
    // where neighbouring arms meet without a gap.
    renderer.DrawFace(std::array<Vector3, 3>{center, point(a - 0.5f * kStep, inner), tip}, kStar);
    renderer.DrawFace(std::array<Vector3, 3>{center, tip, point(a + 0.5f * kStep, inner)},
                      kStarLight);
  }
}

// A snowflake: six white arms round a little ball, drifting high over the ground with its
// soft shadow far below.
void DrawSnow(Renderer3D& renderer, const game::StoryProp& prop) {
  const Frame frame{prop.GetTransform()};
  const float r = prop.size * 0.5f;
  const Vector3 center = frame.At(Vector3::Zero());
  const Vector3 scale = Abs(frame.t.LossyScale());
  // The shadow is at a fixed height just above the ground plane, straight below the flake, as with
  // the cloud.
  renderer.DrawSoftDisc({center.x, 0.004f, center.z}, frame.t.Right() * (r * 0.6f * scale.x),
                        frame.t.Forward() * (r * 0.6f * scale.z), palette::kShadow, 0.3f,
                        DrawLayer::Shadow);
  for (int i = 0; i < 6; ++i) {
    const float a = engine::MathF::Pi * static_cast<float>(i) / 3.0f;
    const Vector3 out{std::cos(a), 0.0f, std::sin(a)};
    // An arm is a flat band whose normal is the default up, so its width stays level even if the
    // prop is tilted.
    renderer.DrawLine(center, frame.At(out * r), r * 0.16f * scale.x, kSnow, DrawLayer::World);
    // The knob is centred slightly inside the arm's end and reaches 1.07 r, so it covers the
    // band's square end.
    renderer.DrawSphere(frame.At(out * (r * 0.95f)), frame.Rotation(),
                        frame.Size({r * 0.12f, r * 0.12f, r * 0.12f}), kSnow, 8);
  }
  renderer.DrawSphere(center, frame.Rotation(), frame.Size({r * 0.3f, r * 0.3f, r * 0.3f}), kSnow,
                      12);
}

// A leaf: a pointed oval in its name's colour (autumn orange by default) with a darker
// vein, falling with its shadow under it.
void DrawLeaf(Renderer3D& renderer, const game::StoryProp& prop) {
  const Frame frame{prop.GetTransform()};
  const float r = prop.size * 0.5f;
  // The colour comes from the object's name, so renaming the prop can change it.
  const Color color = ColorForName(prop.GetGameObject().Name());
  const Vector3 center = frame.At(Vector3::Zero());
  const Vector3 scale = Abs(frame.t.LossyScale());
  renderer.DrawSoftDisc({center.x, 0.004f, center.z}, frame.t.Right() * (r * 0.8f * scale.x),
                        frame.t.Forward() * (r * 0.4f * scale.z), palette::kShadow, 0.4f,
                        DrawLayer::Shadow);
  // DrawFace needs a convex polygon, and these six corners go once round the outline in order.
  // Moving one inwards past the line between its neighbours would break that.
  const std::array<Vector3, 6> outline{frame.At({-r, 0.0f, 0.0f}),
                                       frame.At({-r * 0.4f, 0.0f, r * 0.45f}),
                                       frame.At({r * 0.4f, 0.0f, r * 0.4f}),
                                       frame.At({r, 0.0f, 0.0f}),
                                       frame.At({r * 0.4f, 0.0f, -r * 0.4f}),
                                       frame.At({-r * 0.4f, 0.0f, -r * 0.45f})};
  renderer.DrawFace(outline, color);
  // The vein starts 0.2 r beyond the leaf's end at -r, which forms the stalk, and stops 0.2 r
  // short of the other end. It is raised by 0.01 to lie on top of the blade.
  renderer.DrawLine(frame.At({-r * 1.2f, 0.01f, 0.0f}), frame.At({r * 0.8f, 0.01f, 0.0f}),
                    r * 0.1f * scale.x, Color::Lerp(color, kVein, 0.5f), DrawLayer::World);
}

// A little bird flying over the ground: a round body in its name's colour, a white belly,
// two wings spread wide, an orange beak ahead along its x.
void DrawBird(Renderer3D& renderer, const game::StoryProp& prop) {
  const Frame frame{prop.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  const float r = prop.size * 0.5f;
  const Color color = ColorForName(prop.GetGameObject().Name());
  const Vector3 center = frame.At(Vector3::Zero());
  const Vector3 scale = Abs(frame.t.LossyScale());
  renderer.DrawSoftDisc({center.x, 0.004f, center.z}, frame.t.Right() * (r * 0.7f * scale.x),
                        frame.t.Forward() * (r * 0.5f * scale.z), palette::kShadow, 0.4f,
                        DrawLayer::Shadow);
  // The wings are mirror images, so their corners run in opposite directions. That does no harm,
  // because DrawFace shows a polygon from both sides. The tips are higher than the roots, 0.1
  // against 0.02.
  for (float side : {-1.0f, 1.0f}) {
    renderer.DrawFace(std::array<Vector3, 3>{frame.At({-r * 0.25f, 0.02f, 0.0f}),
                                             frame.At({r * 0.3f, 0.02f, 0.0f}),
                                             frame.At({-r * 0.35f, 0.1f, side * r})},
                      Lighter(color, 0.25f));
  }
  renderer.DrawSphere(center, rotation, frame.Size({r * 0.5f, r * 0.32f, r * 0.34f}), color, 14);
  renderer.DrawSphere(frame.At({r * 0.05f, r * 0.12f, 0.0f}), rotation,
                      frame.Size({r * 0.3f, r * 0.2f, r * 0.22f}), kBirdBelly, 12);
  // The head is centred at the body's front end, 0.5 r ahead, and in the body's colour, so the two
  // balls merge into one outline.
  renderer.DrawSphere(frame.At({r * 0.5f, r * 0.08f, 0.0f}), rotation,
                      frame.Size({r * 0.26f, r * 0.24f, r * 0.24f}), color, 12);
  // At the beak's height of 0.2 r the head's surface ends at about 0.72 r. The beak starts there
  // and so appears to grow out of it.
  renderer.DrawFace(std::array<Vector3, 3>{frame.At({r * 0.72f, r * 0.2f, -r * 0.07f}),
                                           frame.At({r * 0.95f, r * 0.16f, 0.0f}),
                                           frame.At({r * 0.72f, r * 0.2f, r * 0.07f})},
                    kBeak);
}

// A ship: a hull in its name's colour with a white cabin and a funnel, bow along +x,
// lying on the water with a ring of foam.
void DrawShip(Renderer3D& renderer, const game::StoryProp& prop) {
  const Frame frame{prop.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  const float l = prop.size;
  const Color color = ColorForName(prop.GetGameObject().Name());
  const Vector3 scale = Abs(frame.t.LossyScale());
  const Vector3 foot = frame.t.Position();
  // The foam's half width of 0.24 l exceeds the hull's 0.18 l, so a soft rim shows along both
  // sides.
  renderer.DrawSoftDisc({foot.x, foot.y + 0.004f, foot.z}, frame.t.Right() * (l * 0.62f * scale.x),
                        frame.t.Forward() * (l * 0.24f * scale.z), kFoam, 0.55f,
                        DrawLayer::GroundDecal);
  const auto box = [&](Vector3 at, Vector3 half) {
    return OrientedBox{frame.At(at), rotation, engine::Scale(half, scale)};
  };
  // The parts are stacked without gaps: for a size of 1 the hull covers heights 0 to 0.2, the
  // cabin 0.2 to 0.4 and the funnel 0.4 to 0.56. Changing one height means moving the parts above
  // it.
  renderer.DrawBeveledBox(box({0.0f, l * 0.1f, 0.0f}, {l * 0.5f, l * 0.1f, l * 0.18f}), color,
                          l * 0.05f);
  // The pointed bow is one flat triangle at deck height, from the hull's front at 0.5 l to 0.68 l,
  // as wide at its base as the hull.
  renderer.DrawFace(std::array<Vector3, 3>{frame.At({l * 0.5f, l * 0.2f, -l * 0.18f}),
                                           frame.At({l * 0.68f, l * 0.2f, 0.0f}),
                                           frame.At({l * 0.5f, l * 0.2f, l * 0.18f})},
                    color);
  renderer.DrawBeveledBox(box({-l * 0.08f, l * 0.3f, 0.0f}, {l * 0.22f, l * 0.1f, l * 0.12f}),
                          kCabin, l * 0.03f);
  renderer.DrawCylinder(frame.At({-l * 0.08f, l * 0.48f, 0.0f}), rotation, l * 0.06f * scale.x,
                        l * 0.16f * scale.y, kFunnel, kSegments);
}

// A fish leaping out of the water: a plump body in its name's colour, a tail fin behind
// (along -x) and an eye, with a splash ring under it.
void DrawFish(Renderer3D& renderer, const game::StoryProp& prop) {
  const Frame frame{prop.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  const float r = prop.size * 0.5f;
  const Color color = ColorForName(prop.GetGameObject().Name());
  const Vector3 center = frame.At(Vector3::Zero());
  const Vector3 scale = Abs(frame.t.LossyScale());
  renderer.DrawSoftDisc({center.x, 0.004f, center.z}, frame.t.Right() * (r * 0.8f * scale.x),
                        frame.t.Forward() * (r * 0.5f * scale.z), kFoam, 0.5f,
                        DrawLayer::GroundDecal);
  // The fin's point at -0.55 r is inside the body, which ends at -0.62 r, so the tail looks
  // attached.
  renderer.DrawFace(
      std::array<Vector3, 3>{frame.At({-r * 0.55f, 0.0f, 0.0f}), frame.At({-r, 0.0f, -r * 0.35f}),
                             frame.At({-r, 0.0f, r * 0.35f})},
      Lighter(color, 0.2f));
  renderer.DrawSphere(center, rotation, frame.Size({r * 0.62f, r * 0.3f, r * 0.34f}), color, 14);
  // Above this spot the body's surface is at about 0.23 r and the eye reaches 0.25 r, so it shows
  // as a small bump. It sits on the +z side.
  renderer.DrawSphere(frame.At({r * 0.35f, r * 0.18f, r * 0.1f}), rotation,
                      frame.Size({r * 0.07f, r * 0.07f, r * 0.07f}), kEye, 8);
}

// An acorn: a round brown nut under a darker cap with a little stem, rolling on the ground.
void DrawAcorn(Renderer3D& renderer, const game::StoryProp& prop) {
  const Frame frame{prop.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  const float r = prop.size * 0.5f;
  DrawShadow(renderer, frame, frame.t.Position(), r * 0.8f, r * 0.8f, 0.8f);
  // Centre and half height are both 0.8 r, so the nut stands exactly on the prop's position.
  renderer.DrawSphere(frame.At({0.0f, r * 0.8f, 0.0f}), rotation,
                      frame.Size({r * 0.7f, r * 0.8f, r * 0.7f}), kAcorn, 14);
  // The cap covers heights r to 1.7 r and is wider than the nut, 0.78 against 0.7, so it overlaps
  // the nut's top at 1.6 r like a lid. The stem is centred on the cap's top and is half sunk into
  // it.
  renderer.DrawSphere(frame.At({0.0f, r * 1.35f, 0.0f}), rotation,
                      frame.Size({r * 0.78f, r * 0.35f, r * 0.78f}), kAcornCap, 14);
  renderer.DrawCylinder(frame.At({0.0f, r * 1.7f, 0.0f}), rotation, r * 0.08f, r * 0.3f, kAcornCap,
                        8);
}

// The railings of a bridge along the track: a red rail on posts on either side of it,
// `size` long along the prop's x, so that the track reads as crossing the water.
void DrawBridge(Renderer3D& renderer, const game::StoryProp& prop) {
  const Frame frame{prop.GetTransform()};
  const Quaternion rotation = frame.Rotation();
  const float half = prop.size * 0.5f;
  const Vector3 scale = Abs(frame.t.LossyScale());
  constexpr float kSide = 0.62f;  // from the rail centre: clear of the cars' sides
  constexpr float kHeight = 0.42f;
  constexpr float kPostGap = 0.8f;
  // At least two posts, which also keeps the division by posts - 1 below from being by zero. A
  // size of 3 gives 3 / 0.8, cut to 3, plus 1: four posts.
  const int posts = std::max(2, static_cast<int>(prop.size / kPostGap) + 1);
  for (float side : {-kSide, kSide}) {
    renderer.DrawBox(OrientedBox{frame.At({0.0f, kHeight, side}), rotation,
                                 engine::Scale(Vector3{half, 0.06f, 0.09f}, scale)},
                     kRailingTop);
    for (int i = 0; i < posts; ++i) {
      // Spreads the posts evenly with one at either end: a size of 3 puts them at -1.5, -0.5, 0.5
      // and 1.5, so the real spacing can be wider than kPostGap.
      const float x = -half + prop.size * static_cast<float>(i) / static_cast<float>(posts - 1);
      // The posts reach from the prop's height up to kHeight, the middle of the rail, so their
      // tops are hidden in it.
      renderer.DrawBox(OrientedBox{frame.At({x, kHeight * 0.5f, side}), rotation,
                                   engine::Scale(Vector3{0.08f, kHeight * 0.5f, 0.08f}, scale)},
                       kRailing);
    }
  }
}

// Chooses the picture for a story prop. There is no default branch, so a kind added to the enum
// draws nothing until it gets a case here.
void DrawStoryProp(Renderer3D& renderer, const game::StoryProp& prop) {
  switch (prop.kind) {
    case game::StoryProp::Kind::Sun:
      DrawSun(renderer, prop);
      break;
    case game::StoryProp::Kind::Cloud:
      DrawCloud(renderer, prop);
      break;
    case game::StoryProp::Kind::Flag:
      DrawFlag(renderer, prop);
      break;
    case game::StoryProp::Kind::Star:
      DrawStar(renderer, prop);
      break;
    case game::StoryProp::Kind::Snow:
      DrawSnow(renderer, prop);
      break;
    case game::StoryProp::Kind::Leaf:
      DrawLeaf(renderer, prop);
      break;
    case game::StoryProp::Kind::Acorn:
      DrawAcorn(renderer, prop);
      break;
    case game::StoryProp::Kind::Bird:
      DrawBird(renderer, prop);
      break;
    case game::StoryProp::Kind::Ship:
      DrawShip(renderer, prop);
      break;
    case game::StoryProp::Kind::Fish:
      DrawFish(renderer, prop);
      break;
    case game::StoryProp::Kind::Bridge:
      DrawBridge(renderer, prop);
      break;
  }
}

enum class Kind { None, Tree, Flower };

// Tells the touchable decorations apart by the names of their children, so renaming \"Crown\" or
// \"Blossom\" in a stage makes the object disappear from the picture. An object with both counts
// as a tree.
Kind KindOf(const game::SetTouch& set) {
  const Transform& t = set.GetTransform();
  if (t.Find("Crown")) return Kind::Tree;
  if (t.Find("Blossom")) return Kind::Flower;
  return Kind::None;
}

}  // namespace

// Tells whether this drawer has a picture for the object, looking upwards so that the parts of a
// decoration count as well. The component types tested must match the ones Draw goes through: one
// missing here would be drawn but not reported.
bool SceneryDrawer::Draws(const engine::GameObject& object) {
  if (const auto* set = object.GetComponentInParent<game::SetTouch>()) {
    // A touchable object that is neither tree nor flower does not settle the answer, as it may
    // still belong to one of the types below.
    if (KindOf(*set) != Kind::None) return true;
  }
  return object.GetComponentInParent<game::SetSoftObject>() != nullptr ||
         object.GetComponentInParent<game::SetCrossing>() != nullptr ||
         object.GetComponentInParent<game::Car>() != nullptr ||
         object.GetComponentInParent<game::StoryProp>() != nullptr;
}

// The ground covered by roads, as rectangles whose y stands for world z. Unlike Draw it does not
// merge equal roads, so two cars on one run give the same area twice.
std::vector<engine::Rect> SceneryDrawer::RoadAreas(const engine::World& world) {
  std::vector<engine::Rect> areas;
  for (const game::Car* car : world.FindObjectsOfType<game::Car>()) {
    const Road road = RoadOf(*car);
    areas.push_back(engine::Rect::MinMaxRect(road.x - road.halfWidth, road.from,
                                             road.x + road.halfWidth, road.to));
  }
  return areas;
}

void SceneryDrawer::Draw(const engine::World& world, Renderer3D& renderer) const {
  // May be null in a world without rails; OnRails handles that.
  const game::RailTilemap* rail = world.FindObjectOfType<game::RailTilemap>();
  std::vector<Road> roads;
  for (const game::Car* car : world.FindObjectsOfType<game::Car>()) {
    const Road road = RoadOf(*car);
    // The road is drawn for the first car found on it and skipped for later ones, so its
    // half-clear lines are not laid over each other. The car itself is drawn either way.
    if (std::none_of(roads.begin(), roads.end(), [&](const Road& r) { return r.SameAs(road); })) {
      roads.push_back(road);
      DrawRoad(renderer, road, rail);
    }
    DrawRoadCar(renderer, *car);
  }
  for (const game::SetTouch* set : world.FindObjectsOfType<game::SetTouch>()) {
    switch (KindOf(*set)) {
      case Kind::Tree:
        DrawTree(renderer, *set);
        break;
      case Kind::Flower:
        DrawFlower(renderer, *set);
        break;
      case Kind::None:
        break;
    }
  }
  for (const game::SetSoftObject* soft : world.FindObjectsOfType<game::SetSoftObject>()) {
    DrawBush(renderer, *soft);
  }
  for (const game::SetCrossing* crossing : world.FindObjectsOfType<game::SetCrossing>()) {
    DrawCrossing(renderer, *crossing);
  }
  for (const game::StoryProp* prop : world.FindObjectsOfType<game::StoryProp>()) {
    DrawStoryProp(renderer, *prop);
  }
}

}  // namespace app
