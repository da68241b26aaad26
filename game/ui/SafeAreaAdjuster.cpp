/*
 * Setup reads the safe area and screen size, and Apply turns them into panel anchors, so Setup has
 * to run first. Both run once in Awake; a later change of the screen needs both calls again.
 */
#include "game/ui/SafeAreaAdjuster.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"

namespace game {

engine::RectTransform* SafeAreaAdjuster::PanelRectTrans() {
  if (!panelRectTrans) {
    if (auto* rect = GetGameObject().GetComponent<engine::RectTransform>())
      panelRectTrans = engine::Ref<engine::RectTransform>(*rect);
  }
  return panelRectTrans.Get();
}

void SafeAreaAdjuster::Awake() {
  Setup();
  Apply();
}

void SafeAreaAdjuster::Setup() {
  const engine::Screen& screen = GetWorld().Service<engine::Screen>();
  safeArea = screen.SafeArea();
  // The safe area lies in the screen the game draws into: the display on a device, the
  // window on a desktop. The monitor behind a window measures something else.
  screenSize = {screen.Width(), screen.Height()};
}

void SafeAreaAdjuster::Apply() {
  engine::RectTransform* panel = PanelRectTrans();
  if (!panel) {
    engine::Log::Error("SafeAreaAdjuster: \"" + GetGameObject().Name() +
                       "\" has no rectangle transform");
    return;
  }
  // Avoids dividing by zero; the panel keeps its anchors.
  if (screenSize.x <= 0 || screenSize.y <= 0) return;
  const float w = static_cast<float>(screenSize.x);
  const float h = static_cast<float>(screenSize.y);
  // Anchors are fractions of the screen. On a 2000 by 1000 screen, a safe area at (100, 50) sized
  // 1800 by 950 gives (0.05, 0.05) to (0.95, 1.0).
  panel->SetAnchorMin({safeArea.x / w, safeArea.y / h});
  panel->SetAnchorMax({(safeArea.x + safeArea.width) / w, (safeArea.y + safeArea.height) / h});
  if (isAutoScale) adjustScale();
}

float SafeAreaAdjuster::getHeightRate() const {
  if (screenSize.y <= 0) return 1.0f;
  return std::clamp(safeArea.height / static_cast<float>(screenSize.y), 0.0f, 1.0f);
}

void SafeAreaAdjuster::adjustScale() {
  engine::RectTransform* panel = PanelRectTrans();
  if (!panel) return;
  // Read after Apply has set the anchors and before the size delta changes, as both affect the
  // rectangle. At rate 0.95, a width of 1800 gives a delta of 1800 - 1710 = 90.
  const engine::Rect r = panel->GetRect();
  const float rate = getHeightRate();
  panel->GetTransform().SetLocalScale({rate, rate, 1.0f});
  panel->SetSizeDelta({r.width - rate * r.width, r.height - rate * r.height});
}

}  // namespace game
