/*
 * Runs two waits in sequence, each looking its service up anew at every check, so one that
 * disappears meanwhile stops holding the routine.
 */
#include "game/flow/WaitServicesReady.h"

#include "engine/routine/RoutineWait.h"
#include "game/story/TextData.h"
#include "game/ui/UISystem.h"

namespace game {

engine::Routine WaitServicesReady() {
  co_await engine::WaitUntil([] {
    const TextData* texts = TextData::Get();
    return !texts || texts->IsSetuped();
  });
  co_await engine::WaitUntil([] {
    const UISystem* ui = UISystem::Get();
    return !ui || ui->IsSetuped();
  });
}

}  // namespace game
