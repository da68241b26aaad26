/*
 * Builds a speech balloon's tail and its arrow as soft-edged triangles appended to the caller's
 * vertex list. Both are laid out in the object's own rectangle, mapped through the projection and
 * only then wound, so a projection that flips an axis does no harm. An object without the needed
 * components adds nothing.
 */
#include "app/render/BalloonDrawer.h"

#include <algorithm>
#include <optional>

#include "app/render/SoftShapes.h"
#include "engine/ui/Image.h"
#include "game/story/BalloonArrow.h"
#include "game/story/BalloonTail.h"
#include "game/story/SpeechBalloon.h"

namespace app {
namespace {

using engine::Vector2;

// Half of one 8-bit alpha step: anything at or below it would round to nothing on screen.
constexpr float kInvisible = 0.5f / 255.0f;

std::vector<Vector2> Mapped(std::initializer_list<Vector2> local, const UiProjection& p) {
  std::vector<Vector2> out;
  for (Vector2 v : local) out.push_back(p.Map(v));
  return out;
}

// Counter-clockwise on screen, whichever way the three points came.
void AddTriangle(std::vector<DrawVertex>& out, std::vector<Vector2> points, engine::Color color,
                 float feather) {
  const Vector2 a = points[1] - points[0];
  const Vector2 b = points[2] - points[0];
  // A negative cross product means the points run clockwise; swapping two of them turns the order
  // round.
  if (a.x * b.y - a.y * b.x < 0.0f) std::swap(points[1], points[2]);
  soft_shapes::AddSoftPolygon(out, points, color, feather);
}

}  // namespace

void BalloonDrawer::DrawTail(const engine::GameObject& object, engine::Rect r,
                             const UiProjection& p, std::vector<DrawVertex>& out) const {
  std::optional<Vector2> tip;
  if (const auto* balloon = object.GetComponent<game::SpeechBalloon>()) {
    tip = balloon->TailTip();
  } else if (const auto* tail = object.GetComponent<game::BalloonTail>()) {
    tip = tail->Tip();
  }
  const engine::Image* card = object.GetComponent<engine::Image>();
  if (!tip || !card || !card->IsEnabled()) return;
  const engine::Color color = card->DrawColor();
  if (color.a <= kInvisible || r.width <= 0.0f || r.height <= 0.0f) return;
  const Vector2 centre = r.center();
  const Vector2 toward = *tip - centre;
  const float distance = toward.Magnitude();
  const float shortSide = std::min(r.width, r.height);
  // The card's sides are positive here, so this also keeps a zero distance out of the division
  // below.
  if (distance < shortSide * 0.5f) return;  // the speaker is behind the card
  const Vector2 dir = toward / distance;
  const Vector2 across{-dir.y, dir.x};
  // A wedge from inside the card to a tip that stops short of the speaker.
  const float reach = std::clamp(distance * 0.8f, shortSide * 0.6f,
                                 std::max(r.width, r.height) * 0.5f + shortSide * 0.6f);
  // On a 200 by 100 card with the tip 300 away, the wedge starts 20 from the centre and is 32
  // wide; its reach of 240 is cut to 100 + 60 = 160.
  const Vector2 root = centre + dir * (shortSide * 0.2f);
  const float half = shortSide * 0.16f;
  AddTriangle(out, Mapped({root + across * half, root - across * half, centre + dir * reach}, p),
              color, 1.2f * scale_);
}

void BalloonDrawer::DrawArrow(const engine::GameObject& object, engine::Rect r,
                              const UiProjection& p, std::vector<DrawVertex>& out) const {
  const auto* arrow = object.GetComponent<game::BalloonArrow>();
  if (!arrow || !arrow->IsEnabled() || r.width <= 0.0f || r.height <= 0.0f) return;
  // The flat side lies along the top edge and the point at the middle of the bottom edge.
  AddTriangle(out,
              Mapped({{r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.center().x, r.yMin()}}, p),
              arrow->GetColor(), 1.2f * scale_);
}

}  // namespace app
