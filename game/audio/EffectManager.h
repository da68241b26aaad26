#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/rx/Subscription.h"
#include "game/foundation/SingletonComponent.h"

namespace game {

class SoundPlayer;

// Plays effects, music, sound effects and voices for the whole game, and spaces out
// bursts of actions in time.
class EffectManager : public SingletonComponent<EffectManager> {
 public:
  // A new instance of effect `id` under `parent`, keeping the instance's own placement.
  void PlayEffect(const std::string& id, engine::Transform& parent);
  // ... or placed at `position` / `rotation` local to `parent`.
  void PlayEffect(const std::string& id, const engine::Vector3& position,
                  const engine::Quaternion& rotation, engine::Transform& parent);

  // Runs the action now, or after the actions queued before it, one every intervalTime.
  void RequestInterval(std::function<void()> action, float intervalTime);

  void PlaySe(const std::string& id, float volume);
  void StopSe(float fadeTime);
  void PlayBgm(const std::string& id, bool retriger, float volume);
  void StopBgm(float fadeTime);
  void PauseBgm();
  void PlayVoice(const std::string& id, float volume);
  void StopVoice(float fadeTime);

  void Awake() override;
  std::string TypeName() const override { return "EffectManager"; }

 private:
  // Every sound call goes to the shared sound player, once it is there, in call order.
  void WithSoundPlayer(std::function<void(SoundPlayer&)> call);

  std::deque<std::function<void()>> requestActions;
  engine::rx::Subscription intervalTimer_;
};

}  // namespace game
