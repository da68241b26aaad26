/*
 * Places two named children of the stage root over its ground point on waking.
 */
#include "game/stage/StageView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

void StageView::Describe(engine::ComponentType<StageView>& type) {
  type.Field("center", &StageView::center);
}

void StageView::Awake() {
  for (const char* name : {kCameraName, kGroundName}) {
    engine::Transform* child = GetTransform().Find(name);
    if (!child) continue;
    const engine::Vector3 at = child->Position();
    // The second number of center goes into z: with the default, a child at height 5 lands at
    // (9.5, 5, 3.4).
    child->SetPosition({center.x, at.y, center.y});
  }
}

}  // namespace game
