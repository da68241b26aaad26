/*
 * Requests one voice at volume 0.8 when the component starts.
 */
#include "game/audio/PlayVoice.h"

#include "game/audio/EffectManager.h"

namespace game {

void PlayVoice::Start() {
  if (EffectManager* effects = EffectManager::Get()) effects->PlayVoice(voiceId, 0.8f);
}

}  // namespace game
