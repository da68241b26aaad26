/*
 * Turns live particles, tap ripples and finger markers into vertex-coloured triangles in output
 * pixels and adds them to the frame's draw list. Draw builds the main camera's view once and hands
 * each particle system to DrawSystem, which picks the camera, projects the particles and lets
 * DrawParticle shape them by the system's look; ripples and markers follow in a batch of their
 * own. Nothing is kept between frames: a particle's spin, paper colour and twinkle come from a
 * hash of its sideways velocity, so they hold steady for as long as that velocity does.
 */
#include "app/render/EffectDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/render/CameraView.h"
#include "app/render/ScenePalette.h"
#include "app/render/SoftShapes.h"
#include "app/render/UiProjection.h"
#include "app/render/UiSystemParts.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathF.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace app {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr std::array<Color, 6> kConfetti{Rgb(255, 99, 120),  Rgb(255, 204, 64),
                                         Rgb(90, 190, 255),  Rgb(120, 220, 120),
                                         Rgb(255, 150, 220), Rgb(180, 140, 255)};
constexpr std::array<Color, 4> kFingers{Rgb(255, 160, 90), Rgb(90, 180, 255), Rgb(110, 210, 120),
                                        Rgb(255, 130, 190)};
constexpr engine::Color kGold = Rgb(255, 214, 90);
// Half of one 8-bit alpha step; anything at or below it would hardly change a pixel, so it is
// skipped before triangles are built.
constexpr float kMinAlpha = 0.5f / 255.0f;
// In the scene a particle is drawn this many times its size across: effects seen from the
// stage camera's height must still read at a child's distance from the screen.
constexpr float kSceneSizeScale = 1.6f;

// Multiplies the alpha rather than replacing it, so factors stack: a colour at alpha 0.5 passed
// with 0.2 comes out at 0.1.
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
// Moves each channel the fraction k of the way to white and keeps the alpha: a channel at 0.5 with
// k = 0.6 becomes 0.8.
Color Lighter(Color c, float k) {
  return {c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a};
}

// A number of its own for a particle that stays put while it lives: gravity changes only
// the vertical speed, so the sideways speed identifies it.
std::uint32_t ParticleKey(const engine::Particle& p) {
  // Rounds to steps of 1/4096 and wraps to 32 bits through a signed integer, so negative speeds
  // are well defined: -0.5 becomes -2048, then 4294965248.
  const auto bits = [](float f) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::lround(f * 4096.0f)));
  };
  std::uint32_t h = bits(p.velocity.x) * 0x9E3779B1u ^ bits(p.velocity.z) * 0x85EBCA77u;
  // Mixes the high bits into the low ones, because callers take small remainders such as key % 7.
  // Particles with equal x and z speeds share a key, and with it their variation.
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  return h ^ (h >> 13);
}

struct Placed {
  Vector2 center;  // output pixels
  float radius;    // output pixels
};

void DrawParticle(std::vector<DrawVertex>& v, EffectDrawer::Look look, const engine::Particle& p,
                  Placed at) {
  // The floor keeps a zero start lifetime from dividing by zero in the fade below.
  const float life = std::max(p.startLifetime, 1e-3f);
  const float age = std::max(0.0f, life - p.remainingLifetime);
  // Grows from 55% to full size by age 0.12; at age 0.06 the factor is 0.775.
  const float pop = 0.55f + 0.45f * engine::MathF::Clamp01(age / 0.12f);
  // Hearts stay until their very end (they sit on the score); the rest fade out.
  const float fade = look == EffectDrawer::Look::Heart
                         ? engine::MathF::Clamp01(p.remainingLifetime / 0.15f)
                         : engine::MathF::Clamp01(p.remainingLifetime / (0.35f * life));
  // With a start lifetime of 2, a sparkle starts to fade when 0.7 is left, a heart only at 0.15
  // whatever its lifetime.
  const float alpha = fade * p.color.a;
  if (alpha <= kMinAlpha) return;
  const float r = at.radius * pop;
  const Vector2 c = at.center;
  const std::uint32_t key = ParticleKey(p);
  switch (look) {
    case EffectDrawer::Look::Heart: {
      const Color body{p.color.r, p.color.g, p.color.b, alpha};
      soft_shapes::AddGlow(v, c, r * 1.4f, WithAlpha(Lighter(body, 0.6f), 0.2f),
                           WithAlpha(body, 0.0f));
      soft_shapes::AddSoftPolygon(v, soft_shapes::Heart(c, r), body, std::max(1.0f, r * 0.08f));
      // A small white glint off centre; its offset and size are multiples of r, so it keeps its
      // place on the heart while the heart grows.
      soft_shapes::AddGlow(v, c + Vector2{-0.38f, 0.3f} * r, r * 0.28f,
                           WithAlpha(Color::White(), 0.8f * alpha),
                           WithAlpha(Color::White(), 0.0f));
      break;
    }
    case EffectDrawer::Look::Sparkle: {
      const Color light = Lighter(p.color, 0.3f);
      // The long points swing between 60% and 100% of r; the key shifts the phase so that stars
      // born together do not pulse in step.
      const float twinkle = 0.8f + 0.2f * std::sin(age * 18.0f + static_cast<float>(key % 7));
      const float spin = age * 1.5f + static_cast<float>(key % 100) * 0.0628f;
      soft_shapes::AddGlow(v, c, r * 1.5f, WithAlpha(kGold, 0.4f * alpha), WithAlpha(kGold, 0.0f));
      soft_shapes::AddSoftPolygon(v, soft_shapes::Star(c, r * twinkle, r * 0.3f, 4, spin),
                                  WithAlpha(light, alpha), std::max(1.0f, r * 0.1f));
      soft_shapes::AddGlow(v, c, r * 0.4f, WithAlpha(Color::White(), alpha),
                           WithAlpha(Color::White(), 0.0f));
      break;
    }
    case EffectDrawer::Look::Confetti: {
      // The key picks the paper's colour for the particle's whole life; p.color contributes only
      // its alpha here.
      const Color paper = WithAlpha(kConfetti[key % kConfetti.size()], alpha);
      // The key sets both the start angle and a turning rate from 3 to 7: key 1000 starts at 3.72
      // (1000 % 628 = 372) and turns at 3 + 3 = 6 per unit of age.
      const float spin = (static_cast<float>(key % 628) * 0.01f) +
                         age * (3.0f + static_cast<float>((key >> 8) % 5));
      // Tumbling: the paper's width shrinks and grows as it turns over.
      const float flip =
          0.35f + 0.65f * std::fabs(std::cos(age * 7.0f + static_cast<float>(key % 9)));
      // flip stays between 0.35 and 1, so the paper never thins to nothing: with r = 10 the width
      // passed runs from 3.15 to 9.
      soft_shapes::AddSoftPolygon(v, soft_shapes::TurnedRect(c, r * 0.9f * flip, r * 0.5f, spin),
                                  paper, 1.0f);
      break;
    }
    case EffectDrawer::Look::Dot: {
      const Color dot = WithAlpha(p.color, alpha);
      soft_shapes::AddGlow(v, c, r * 1.4f, WithAlpha(dot, 0.4f), WithAlpha(dot, 0.0f));
      soft_shapes::AddSoftPolygon(v, soft_shapes::Circle(c, r * 0.7f, soft_shapes::SegmentsFor(r)),
                                  dot, 1.0f);
      break;
    }
  }
}

// The camera a canvas-borne object is seen through (none: screen pixels), if on a canvas.
struct CanvasView {
  // True with no camera means a canvas laid out directly in screen pixels; false means a scene
  // object, for which the caller must supply a camera.
  bool onCanvas = false;
  std::optional<CameraView> camera;
};

CanvasView ViewOf(const engine::GameObject& object, float pixelScale) {
  CanvasView view;
  const engine::Canvas* canvas = object.GetComponentInParent<engine::Canvas>();
  if (!canvas) return view;
  view.onCanvas = true;
  if (const engine::Camera* camera = canvas->EventCamera()) {
    view.camera = CameraView::From(*camera, pixelScale);
  }
  return view;
}

// Adds one system as a single batch. mainView serves only systems that are not on a canvas; when
// it is empty they are dropped, since without a camera a scene position has no place on the
// screen.
void DrawSystem(const engine::ParticleSystem& system, DrawList& list, float pixelScale,
                const std::optional<CameraView>& mainView) {
  if (system.Particles().empty()) return;
  const engine::Transform& t = system.GetTransform();
  const CanvasView canvas = ViewOf(system.GetGameObject(), pixelScale);
  // Points into the local canvas view or into mainView, so neither may be changed while it is in
  // use. Past the check below, null can only mean a canvas in screen pixels.
  const CameraView* camera = canvas.onCanvas ? (canvas.camera ? &*canvas.camera : nullptr)
                                             : (mainView ? &*mainView : nullptr);
  if (!canvas.onCanvas && !camera) return;
  const EffectDrawer::Look look = EffectDrawer::LookOf(system);
  // Stepping along the camera's own up vector keeps the rim offset parallel to the screen, so
  // tilting the camera does not shorten the measured radius.
  const Vector3 up = camera ? camera->up : Vector3::Up();
  // The larger of the x and y scales counts; z is ignored. A scene particle of size 0.5 under
  // scale 2 gets its rim 0.5 * 0.5 * 2 * 1.6 = 0.8 world units from its centre.
  const float scale =
      std::max(t.LossyScale().x, t.LossyScale().y) * (canvas.onCanvas ? 1.0f : kSceneSizeScale);
  std::vector<DrawVertex> v;
  for (const engine::Particle& p : system.Particles()) {
    if (p.remainingLifetime <= 0.0f) continue;
    const Vector3 world = t.TransformPoint(p.position);
    // A particle faces the screen, so it lies wholly on one side of the near plane: one
    // nearer than that is cut away, as every triangle of the scene is.
    if (!canvas.onCanvas && camera->Depth(world) < camera->nearClip) continue;
    const auto center = UiProjection::WorldToOutput(world, camera, pixelScale);
    const auto rim =
        UiProjection::WorldToOutput(world + up * (p.size * 0.5f * scale), camera, pixelScale);
    if (!center || !rim) continue;
    const float radius = Vector2::Distance(*center, *rim);
    // Less than half an output pixel across, it would barely show, so no triangles are spent on
    // it.
    if (radius < 0.25f) continue;
    DrawParticle(v, look, p, {*center, radius});
  }
  if (canvas.onCanvas) {
    list.AddTriangles(v, kWhiteTexture, DrawLayer::UiEffect, 0.0f);
  } else {
    // The system's own position gives one depth for the whole batch, so its particles are not
    // sorted among themselves. camera cannot be null here: the early return above took that case.
    list.AddTriangles(v, kWhiteTexture, DrawLayer::Overlay, camera->Depth(t.Position()));
  }
}

// The object's rectangle in output pixels: its centre and its radius (half the smaller
// side); objects without a rectangle count as `fallbackSize` canvas units across.
std::optional<Placed> PlaceOnCanvas(const engine::GameObject& object, float pixelScale,
                                    float fallbackSize) {
  const CanvasView view = ViewOf(object, pixelScale);
  const auto p =
      UiProjection::Of(object.GetTransform(), view.camera ? &*view.camera : nullptr, pixelScale);
  if (!p) return std::nullopt;
  const engine::RectTransform* rect = object.GetComponent<engine::RectTransform>();
  const engine::Rect r =
      rect ? rect->GetRect()
           : engine::Rect{-fallbackSize * 0.5f, -fallbackSize * 0.5f, fallbackSize, fallbackSize};
  // The radius comes from the smaller side after scaling to pixels: a 120 x 80 rectangle at scale
  // 2 gives 80.
  const float half = std::min(r.width * p->ScaleX(), r.height * p->ScaleY()) * 0.5f;
  return Placed{p->Map(r.center()), half};
}

// The colour an object is shown with: its graphic's (with its canvas groups), else the
// fallback under its canvas groups' opacity.
Color ColorOf(const engine::GameObject& object, Color fallback) {
  if (const engine::Graphic* graphic = object.GetComponent<engine::Graphic>()) {
    return graphic->DrawColor();
  }
  return WithAlpha(fallback, engine::CanvasGroup::GetEffectiveAlpha(object));
}

// Ripples and markers share one batch, with the markers added after the ripples.
void DrawMarkersAndRipples(const UiSystemParts& parts, DrawList& list, float pixelScale) {
  std::vector<DrawVertex> v;
  for (const engine::GameObject* ripple : parts.ripples) {
    if (!ripple->ActiveInHierarchy()) continue;
    const Color ring = ColorOf(*ripple, Color::White());
    const auto at = PlaceOnCanvas(*ripple, pixelScale, 120.0f);
    if (!at || ring.a <= kMinAlpha || at->radius < 1.0f) continue;
    // Clear at the centre and tinted at the rim, the reverse of the other glows. It reaches 0.8 of
    // the radius while the ring starts at 0.72, so no gap shows between them.
    soft_shapes::AddGlow(v, at->center, at->radius * 0.8f, WithAlpha(ring, 0.0f),
                         WithAlpha(ring, 0.3f));
    soft_shapes::AddRing(v, at->center, at->radius * 0.72f, at->radius, ring);
  }
  for (std::size_t i = 0; i < parts.fingerMarkers.size(); ++i) {
    const engine::GameObject* marker = parts.fingerMarkers[i];
    if (!marker->ActiveInHierarchy()) continue;
    // The palette repeats, so the fifth marker takes the first colour again; it is used only for a
    // marker without a graphic.
    const Color shown = ColorOf(*marker, kFingers[i % kFingers.size()]);
    const float alpha = shown.a;
    const auto at = PlaceOnCanvas(*marker, pixelScale, 72.0f);
    if (!at || alpha <= kMinAlpha) continue;
    // The limits are in game pixels, hence the factor pixelScale: a marker keeps its apparent size
    // when the frame is supersampled.
    const float r = std::clamp(at->radius, 12.0f * pixelScale, 48.0f * pixelScale);
    // The opacity is taken out of the tone because each layer below multiplies it in itself; left
    // in, it would count twice.
    const Color tone{shown.r, shown.g, shown.b, 1.0f};
    soft_shapes::AddGlow(v, at->center, r * 1.35f, WithAlpha(tone, 0.35f * alpha),
                         WithAlpha(tone, 0.0f));
    soft_shapes::AddSoftPolygon(v, soft_shapes::Circle(at->center, r, soft_shapes::SegmentsFor(r)),
                                WithAlpha(tone, 0.9f * alpha), 1.2f * pixelScale);
    soft_shapes::AddSoftPolygon(
        v, soft_shapes::Circle(at->center, r * 0.62f, soft_shapes::SegmentsFor(r)),
        WithAlpha(Color::White(), 0.9f * alpha), 1.2f * pixelScale);
  }
  list.AddTriangles(v, kWhiteTexture, DrawLayer::UiEffect, 0.0f);
}

}  // namespace

// A sprite name, when there is one, decides alone; the object's name is searched only when the
// sprite is empty. So a sprite without a known word gives Dot even on an object named
// "EffectHeart". The search is case-sensitive, and the first matching test wins.
EffectDrawer::Look EffectDrawer::LookOf(const engine::ParticleSystem& system) {
  const std::string& sprite = system.sprite;
  const std::string& name = system.GetGameObject().Name();
  auto says = [&](const char* word) {
    return sprite.find(word) != std::string::npos ||
           (sprite.empty() && name.find(word) != std::string::npos);
  };
  if (says("Heart")) return Look::Heart;
  if (says("Connect")) return Look::Sparkle;
  if (says("Clear")) return Look::Confetti;
  return Look::Dot;
}

void EffectDrawer::Draw(engine::World& world, DrawList& list, float pixelScale) const {
  // Stays empty without a main camera; scene particles are then left out, while canvas particles,
  // ripples and markers are still drawn.
  std::optional<CameraView> mainView;
  if (const engine::Camera* camera = engine::Camera::Main()) {
    mainView = CameraView::From(*camera, pixelScale);
  }
  for (const engine::ParticleSystem* system : world.FindObjectsOfType<engine::ParticleSystem>()) {
    DrawSystem(*system, list, pixelScale, mainView);
  }
  DrawMarkersAndRipples(UiSystemParts::Find(world), list, pixelScale);
}

}  // namespace app
