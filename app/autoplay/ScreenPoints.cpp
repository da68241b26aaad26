/*
 * Turns UI rectangles and world positions into screen pixels and picks where a finger should land.
 * The two searches walk a fixed list of screen fractions in order of preference and ask the
 * EventSystem what a touch at each point would hit. One wants the given selectable to answer, the
 * other wants none to answer and then weighs the distance to the trains. Both read the world as it
 * stands, so a point holds only for the current layout.
 */
#include "app/autoplay/ScreenPoints.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Selectable.h"
#include "game/trains/Train.h"

namespace app {

using engine::Vector2;

engine::Rect ScreenRectOf(const engine::RectTransform& rect) {
  const engine::Canvas* canvas = rect.GetGameObject().GetComponentInParent<engine::Canvas>();
  const engine::Camera* camera = canvas ? canvas->RootCanvas().EventCamera() : nullptr;
  // The bounds start inverted, so the first corner replaces both. Taking the minimum and maximum
  // over the projected corners gives an upright box even when the rectangle is turned on screen.
  Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const engine::Vector3& corner : rect.GetWorldCorners()) {
    const Vector2 p = engine::RectTransformUtility::WorldToScreenPoint(camera, corner);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return engine::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

std::optional<Vector2> TapPointOf(const engine::Selectable& target) {
  const engine::GameObject& object = target.GetGameObject();
  const auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect || !object.ActiveInHierarchy()) return std::nullopt;
  const engine::Rect area = ScreenRectOf(*rect);
  const auto& events = engine::EventSystem::Get();
  // The middle first, then further out: a child aims at the middle of a button.
  constexpr std::array<Vector2, 9> kAims{{{0.5f, 0.5f},
                                          {0.3f, 0.5f},
                                          {0.7f, 0.5f},
                                          {0.5f, 0.3f},
                                          {0.5f, 0.7f},
                                          {0.25f, 0.25f},
                                          {0.75f, 0.25f},
                                          {0.25f, 0.75f},
                                          {0.75f, 0.75f}}};
  for (Vector2 aim : kAims) {
    const Vector2 point{area.x + area.width * aim.x, area.y + area.height * aim.y};
    // Comparing identity, not just presence, rejects a point where another selectable would take
    // the touch.
    if (events.SelectableAt(point) == &target) return point;
  }
  return std::nullopt;
}

Vector2 ScreenOfGround(engine::World& world, engine::Vector3 ground) {
  const engine::Camera* camera = engine::Camera::Main();
  // Without a main camera each train lands on the middle, so FreeScreenPoint measures its
  // distances from there.
  if (!camera) {
    const auto& screen = world.Service<engine::Screen>();
    return {screen.Width() * 0.5f, screen.Height() * 0.5f};
  }
  const engine::Vector3 p = camera->WorldToScreenPoint(ground);
  return {p.x, p.y};
}

Vector2 FreeScreenPoint(engine::World& world) {
  const auto& screen = world.Service<engine::Screen>();
  const Vector2 size{static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
  constexpr std::array<Vector2, 9> kCandidates{{{0.5f, 0.5f},
                                                {0.5f, 0.15f},
                                                {0.8f, 0.15f},
                                                {0.2f, 0.15f},
                                                {0.8f, 0.5f},
                                                {0.2f, 0.5f},
                                                {0.5f, 0.85f},
                                                {0.8f, 0.85f},
                                                {0.95f, 0.05f}}};
  const auto& events = engine::EventSystem::Get();
  const auto trains = world.FindObjectsOfType<game::Train>();
  // This middle point is the answer when selectables cover every candidate, so the caller gets a
  // point in any case, though then not a free one.
  Vector2 best{size.x * 0.5f, size.y * 0.5f};
  float bestDistance = -1.0f;
  for (Vector2 candidate : kCandidates) {
    const Vector2 point{candidate.x * size.x, candidate.y * size.y};
    if (events.SelectableAt(point)) continue;
    // With no trains this stays at the largest float, so the first uncovered candidate is returned
    // at once.
    float nearest = std::numeric_limits<float>::max();
    for (const game::Train* train : trains) {
      nearest = std::min(
          nearest, (ScreenOfGround(world, train->GetTransform().Position()) - point).Magnitude());
    }
    // Far enough from every car is as good as the farthest.
    constexpr float kClear = 160.0f;
    if (nearest >= kClear) return point;
    // Reached only when a train is closer than `kClear`. With nearest distances of 40, 90 and 90
    // pixels the second candidate is kept, because a tie does not replace it.
    if (nearest > bestDistance) {
      best = point;
      bestDistance = nearest;
    }
  }
  return best;
}

}  // namespace app
