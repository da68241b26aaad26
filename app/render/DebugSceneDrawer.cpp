#include "app/render/DebugSceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/render/CameraView.h"
#include "app/render/CarDrawer.h"
#include "app/render/NameColor.h"
#include "app/render/Renderer2D.h"
#include "app/render/Renderer3D.h"
#include "app/render/ScenePalette.h"
#include "app/render/SceneryDrawer.h"
#include "app/render/TextDrawer.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace app {
namespace {

using engine::Color;
using engine::Vector3;

using palette::kShadow;
constexpr Color kTextColor = Rgb(96, 72, 64);
constexpr Color kPanel = Rgb(255, 255, 255, 220);
constexpr Color kTouchFill = Rgb(255, 255, 255, 150);
constexpr Color kTouchRing = Rgb(255, 150, 120, 200);

// Where the camera looks at the ground, or below the camera when it looks up.
Vector3 GroundFocus(const CameraView& view) {
  if (view.forward.y < -0.05f) {
    const float t = -view.position.y / view.forward.y;
    return {view.position.x + view.forward.x * t, 0.0f, view.position.z + view.forward.z * t};
  }
  return {view.position.x, 0.0f, view.position.z};
}

constexpr float kGroundHalfSize = 120.0f;

// Whether the ground square (centre, half size) fills the whole picture: every corner of
// the picture sees it between the near and far planes. The square is convex and a
// plane's points map to the screen projectively, so the corners decide for every pixel.
// A tilted camera that sees the horizon fails this, and the sky is drawn.
bool GroundFills(const CameraView& view, Vector3 center, float halfSize, float width,
                 float height) {
  const engine::Rect& r = view.pixelRect;
  if (r.width <= 0.0f || r.height <= 0.0f || r.xMin() > 0.0f || r.yMin() > 0.0f ||
      r.xMax() < width || r.yMax() < height) {
    return false;
  }
  const std::optional<engine::Matrix4x4> clipToWorld = view.worldToClip.TryInverse();
  if (!clipToWorld) return false;
  auto unproject = [&](float x, float y, float z) {
    const engine::Vector4 p = *clipToWorld * engine::Vector4{x, y, z, 1.0f};
    return Vector3{p.x / p.w, p.y / p.w, p.z / p.w};
  };
  // A hair inside, so rounding at the edge of the square never decides.
  const float inside = halfSize * 0.999f;
  for (const engine::Vector2 corner :
       {engine::Vector2{0.0f, 0.0f}, {width, 0.0f}, {0.0f, height}, {width, height}}) {
    const float x = (corner.x - r.x) / r.width * 2.0f - 1.0f;
    const float y = (corner.y - r.y) / r.height * 2.0f - 1.0f;
    const Vector3 nearPoint = unproject(x, y, -1.0f);
    const Vector3 farPoint = unproject(x, y, 1.0f);
    if (!(nearPoint.y > 0.0f && farPoint.y < 0.0f)) return false;
    const float t = nearPoint.y / (nearPoint.y - farPoint.y);
    const Vector3 hit = nearPoint + (farPoint - nearPoint) * t;
    if (!(std::fabs(hit.x - center.x) < inside && std::fabs(hit.z - center.z) < inside)) {
      return false;
    }
  }
  return true;
}

// Boxes this low lie on the ground like rails and sleepers: they are drawn under
// everything that stands, higher ones over lower ones.
constexpr float kFlatHeight = 0.15f;
constexpr float kBevel = 0.06f;

bool IsFlat(const engine::Bounds& bounds) {
  return bounds.Max().y <= kFlatHeight && bounds.Min().y >= -0.05f;
}

void DrawBoxes(engine::World& world, Renderer3D& renderer) {
  // One soft shadow per object hierarchy (a whole train, a whole tree), under all of its
  // standing boxes.
  struct Shadow {
    const engine::Transform* root = nullptr;
    engine::Bounds bounds;
  };
  std::vector<Shadow> shadows;
  for (engine::BoxCollider* collider : world.FindObjectsOfType<engine::BoxCollider>()) {
    if (!collider->IsQueryable()) continue;
    // A car with a look is drawn as a car, not as its collider.
    if (CarDrawer::HasLook(collider->GetGameObject())) continue;
    // So is the stage's scenery, by the scenery drawer.
    if (SceneryDrawer::Draws(collider->GetGameObject())) continue;
    const engine::OrientedBox box = collider->WorldBox();
    const engine::Bounds bounds = collider->WorldBounds();
    const Color color = ColorForName(collider->GetGameObject().Name());
    if (IsFlat(bounds)) {
      renderer.DrawBox(box, color, DrawLayer::GroundDecal, -bounds.Max().y);
      continue;
    }
    renderer.DrawBeveledBox(box, color, kBevel);
    const engine::Transform* root = &collider->GetTransform().Root();
    auto it = std::find_if(shadows.begin(), shadows.end(),
                           [root](const Shadow& s) { return s.root == root; });
    if (it == shadows.end()) {
      shadows.push_back({root, bounds});
    } else {
      it->bounds.Encapsulate(bounds);
    }
  }
  for (const Shadow& s : shadows) {
    const float bottom = s.bounds.Min().y;
    const Vector3 e = s.bounds.extents;
    // Big slabs are the ground itself; things high up cast nothing.
    if (e.x > 12.0f || e.z > 12.0f || bottom < -0.05f || bottom > 3.0f) continue;
    Color shadow = kShadow;
    shadow.a *= 1.0f - bottom / 3.0f;
    const float grow = 1.2f;
    renderer.DrawSoftDisc({s.bounds.center.x, 0.002f, s.bounds.center.z},
                          {e.x * grow + 0.2f, 0.0f, 0.0f}, {0.0f, 0.0f, e.z * grow + 0.2f}, shadow,
                          0.55f, DrawLayer::Shadow);
  }
}

void DrawLabel(DrawList& list, float pixelScale, FontAtlas& font, float screenHeight) {
  TextDrawer text(font, pixelScale);
  Renderer2D shapes(list, pixelScale);
  TextStyle style;
  style.pixelSize = 34.0f;
  style.color = kTextColor;
  const engine::TextLayout size = text.Measure(DebugSceneDrawer::kLabel, style);
  const engine::Vector2 padding{24.0f, 12.0f};
  const engine::Vector2 topLeft{28.0f + padding.x, screenHeight - 24.0f - padding.y};
  const engine::Rect panel{topLeft.x - padding.x, topLeft.y - size.size.y - padding.y,
                           size.size.x + 2.0f * padding.x, size.size.y + 2.0f * padding.y};
  shapes.FillRoundedRect(panel, panel.height * 0.5f, kPanel, static_cast<int>(DrawLayer::Ui));
  text.Draw(list, DebugSceneDrawer::kLabel, topLeft, style, static_cast<int>(DrawLayer::Ui));
}

}  // namespace

void DebugSceneDrawer::Draw(engine::World& world, DrawList& list, float pixelScale, FontAtlas* font,
                            const engine::TouchDevice* touches) const {
  const float screenWidth = static_cast<float>(list.Width()) / pixelScale;
  const float screenHeight = static_cast<float>(list.Height()) / pixelScale;
  Renderer2D shapes(list, pixelScale);
  shapes.FillVerticalGradient({0.0f, 0.0f, screenWidth, screenHeight}, backdrop.horizon,
                              backdrop.skyTop, static_cast<int>(DrawLayer::Background));

  if (engine::Camera* camera = engine::Camera::Main()) {
    const CameraView view = CameraView::From(*camera, pixelScale);
    Renderer3D renderer(view, list);
    renderer.SetFog(FogFor(view, backdrop.horizon));
    const Vector3 focus = GroundFocus(view);
    const std::size_t before = list.Items().size();
    renderer.DrawGround(focus, kGroundHalfSize, 24, backdrop.ground);
    if (backdrop.ground.a >= 1.0f &&
        GroundFills(view, focus, kGroundHalfSize, static_cast<float>(list.Width()),
                    static_cast<float>(list.Height()))) {
      list.MarkCovering(before);
    }
    DrawBoxes(world, renderer);
  }

  if (touches) {
    for (const engine::Touch& touch : touches->Touches()) {
      if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
        continue;
      shapes.FillCircle(touch.position, 26.0f, kTouchRing, static_cast<int>(DrawLayer::Ui));
      shapes.FillCircle(touch.position, 20.0f, kTouchFill, static_cast<int>(DrawLayer::Ui));
    }
  }
  if (font && showLabel) DrawLabel(list, pixelScale, *font, screenHeight);
}

Fog DebugSceneDrawer::FogFor(const CameraView& view, engine::Color horizon) {
  Fog fog;
  fog.enabled = true;
  fog.color = horizon;
  fog.start = 14.0f;
  fog.end = std::min(90.0f, view.farClip);
  return fog;
}

}  // namespace app
