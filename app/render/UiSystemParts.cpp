/*
 * Picks the fade panel, finger markers and ripples out of the UI layer's children, and lets the
 * canvas walk ask whether an object is one of them.
 */
#include "app/render/UiSystemParts.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "game/ui/UISystem.h"

namespace app {

bool UiSystemParts::IsPart(const engine::GameObject& object) const {
  if (&object == fadePanel) return true;
  auto is = [&](const engine::GameObject* part) { return part == &object; };
  return std::any_of(fingerMarkers.begin(), fingerMarkers.end(), is) ||
         std::any_of(ripples.begin(), ripples.end(), is);
}

UiSystemParts UiSystemParts::Find(const engine::World& world) {
  UiSystemParts parts;
  const game::UISystem* ui = world.FindObjectOfType<game::UISystem>();
  // The empty result is usable as it is: with a null panel and empty lists, IsPart matches
  // nothing.
  if (!ui || !ui->IsSetuped()) return parts;
  parts.layer = ui->Canvas();
  parts.fadePanel = ui->FadePanel();
  const engine::Transform& t = parts.layer->GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    const engine::GameObject& child = t.GetChild(i).GetGameObject();
    // Markers are known by position alone, so they must stay the layer's first children.
    if (i < game::UISystem::kFingerCount) {
      parts.fingerMarkers.push_back(&child);
    } else if (&child != parts.fadePanel && child.Name().starts_with("EffectTapRipple")) {
      parts.ripples.push_back(&child);
    }
  }
  return parts;
}

}  // namespace app
