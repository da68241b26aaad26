/*
 * Turns a touch query into a wait condition that looks the service up anew at each check and holds
 * the reader by Ref, as it outlives this call.
 */
#include "game/flow/TapWait.h"

#include <functional>

#include "engine/core/Ref.h"
#include "game/input/InputUtility.h"

namespace game {

engine::RoutineWait WaitTouchBegan(engine::GameObject& reader) {
  engine::Ref<engine::GameObject> self(reader);
  std::function<bool()> began = [self] {
    const InputUtility* input = InputUtility::Get();
    return input && input->GetTouch(0, self.Get()) == TouchInfo::Began;
  };
  return engine::WaitUntil(began);
}

}  // namespace game
