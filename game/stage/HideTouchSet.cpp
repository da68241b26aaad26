#include "game/stage/HideTouchSet.h"

#include "engine/core/GameObject.h"

namespace game {

void HideTouchSet::Describe(engine::ComponentType<HideTouchSet>& type) {
  type.Field("setObject", &HideTouchSet::setObject);
}

void HideTouchSet::OnEnable() {
  touched_.Dispose();
  SetTouch* set = setObject.Get();
  if (!set) return;
  touched_ = set->OnTouched().First().Subscribe([this] { GetGameObject().SetActive(false); });
  touched_.AddTo(*this);
}

// A hidden or disabled object waits for no touch; it waits anew once enabled again.
void HideTouchSet::OnDisable() { touched_.Dispose(); }

}  // namespace game
