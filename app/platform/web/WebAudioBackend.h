#pragma once

#include <memory>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace app {

// The browser's sound, through Web Audio. Browsers let a page sound only after a
// gesture: the audio context is made on the first touch, click or key, and what plays
// before it stays silent (the engine's clock goes on regardless). Each voice is a buffer
// source with its own gain; a clip becomes a Web Audio buffer once and is shared. The
// page counts the voices it started (Module.railbookAudio.started) for the browser test.
class WebAudioBackend final : public engine::AudioBackend {
 public:
  WebAudioBackend();
  ~WebAudioBackend() override;
  WebAudioBackend(const WebAudioBackend&) = delete;
  WebAudioBackend& operator=(const WebAudioBackend&) = delete;

  void BeginFrame(const engine::Time& time) override;
  void Play(const engine::AudioSourceState& source, const engine::AudioVoice& voice) override;
  void Stop(const engine::AudioSourceState& source) override;
  void Pause(const engine::AudioSourceState& source) override;
  void UnPause(const engine::AudioSourceState& source) override;
  void SetVolume(const engine::AudioSourceState& source) override;
  void VoiceEnded(const engine::AudioSourceState& source, engine::AudioVoiceId voice) override;

 private:
  struct Voice {
    engine::AudioSourceId source = 0;
    engine::AudioVoiceKind kind = engine::AudioVoiceKind::Clip;
    float volumeScale = 1.0f;
  };
  template <class Visit>
  void ForEachVoiceOf(engine::AudioSourceId source, Visit visit);

  std::unordered_map<engine::AudioVoiceId, Voice> voices_;
  // The clips the page holds buffers of, by the key it knows them under; kept alive so
  // that no other clip takes the same address.
  std::unordered_map<const engine::AudioClip*, std::shared_ptr<const engine::AudioClip>> clips_;
};

}  // namespace app
