#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2Int.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/RectTransform.h"

namespace game {

// Fits a UI panel into the device's safe area, optionally scaling it down to the safe
// area's height.
class SafeAreaAdjuster : public engine::Component {
 public:
  bool isAutoScale = false;

  engine::RectTransform* PanelRectTrans();

  void Setup();
  void Apply();
  float getHeightRate() const;
  void adjustScale();

  void Awake() override;
  std::string TypeName() const override { return "SafeAreaAdjuster"; }
  static void Describe(engine::ComponentType<SafeAreaAdjuster>& type) {
    type.Field("isAutoScale", &SafeAreaAdjuster::isAutoScale);
  }

 private:
  engine::Ref<engine::RectTransform> panelRectTrans;
  engine::Rect safeArea;
  engine::Vector2Int screenSize;  // the screen the safe area lies in
};

}  // namespace game
