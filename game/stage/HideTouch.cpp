#include "game/stage/HideTouch.h"

#include "engine/core/GameObject.h"
#include "game/input/InputUtility.h"
#include "game/input/TouchInfo.h"

namespace game {

// Runs only while enabled and shown, so a hidden and shown again object waits anew.
void HideTouch::Update() {
  const InputUtility* input = InputUtility::Get();
  if (input && input->GetTouch(0, &GetGameObject()) == TouchInfo::Began) {
    GetGameObject().SetActive(false);
  }
}

}  // namespace game
