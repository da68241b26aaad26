#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"

namespace game {

// The one sound player: three channels, each an audio source of its object, in this
// order: BGM, SE, voice. Music and effects are found by clip name in its lists.
class SoundPlayer : public engine::Component {
 public:
  std::vector<std::shared_ptr<const engine::AudioClip>> Bgms;
  std::vector<std::shared_ptr<const engine::AudioClip>> Ses;

  engine::AudioSource* PlayerBgm() const { return playerBgm_.Get(); }
  engine::AudioSource* PlayerSe() const { return playerSe_.Get(); }
  engine::AudioSource* PlayerVoice() const { return playerVoice_.Get(); }

  void PlaySe(const std::string& id, float volume);
  void StopSe(float fadeTime);
  void PlayBgm(const std::string& id, bool retriger, float volume);
  void StopBgm(float fadeTime);
  void PauseBgm();
  void PlayVoice(const std::string& id, float volume);
  void StopVoice(float fadeTime);

  void Awake() override;
  std::string TypeName() const override { return "SoundPlayer"; }
  static void Describe(engine::ComponentType<SoundPlayer>& type);

 private:
  std::shared_ptr<const engine::AudioClip> Find(
      const std::vector<std::shared_ptr<const engine::AudioClip>>& list, const std::string& id);
  void Fade(engine::AudioSource* source, float fadeTime);

  engine::Ref<engine::AudioSource> playerBgm_;
  engine::Ref<engine::AudioSource> playerSe_;
  engine::Ref<engine::AudioSource> playerVoice_;
  std::set<std::string> reportedMissing_;
  std::uint64_t voiceRequest_ = 0;
};

}  // namespace game
