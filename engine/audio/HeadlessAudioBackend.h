#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEvent.h"

namespace engine {

// The backend without a device: it keeps the frame clock and records every call as an
// AudioEvent, which tests and the simulate verb read. It also keeps the voices that
// are sounding, as a device would.
class HeadlessAudioBackend : public AudioBackend {
 public:
  struct Voice {
    AudioVoiceId id = 0;
    AudioSourceId source = 0;
    std::string clip;
    AudioVoiceKind kind = AudioVoiceKind::Clip;
    float volumeScale = 1.0f;
    bool paused = false;
    std::int64_t startFrame = 0;
  };

  void BeginFrame(const Time& time) override;
  void Play(const AudioSourceState& source, const AudioVoice& voice) override;
  void Stop(const AudioSourceState& source) override;
  void Pause(const AudioSourceState& source) override;
  void UnPause(const AudioSourceState& source) override;
  void SetVolume(const AudioSourceState& source) override;
  void VoiceEnded(const AudioSourceState& source, AudioVoiceId voice) override;

  const std::vector<AudioEvent>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // Called with every event as it is recorded (the simulate verb's log).
  void SetListener(std::function<void(const AudioEvent&)> listener) {
    listener_ = std::move(listener);
  }
  // Sounding voices (paused ones too), oldest first.
  std::vector<Voice> Voices() const;

 private:
  void Record(const AudioSourceState& source, AudioEventKind kind, std::string clip, float volume);
  void RecordSourceCall(const AudioSourceState& source, AudioEventKind kind) {
    Record(source, kind, source.clipName, source.volume);
  }

  std::int64_t frame_ = 0;
  double time_ = 0.0;
  std::vector<AudioEvent> events_;
  std::function<void(const AudioEvent&)> listener_;
  std::map<AudioVoiceId, Voice> voices_;  // ids grow, so this is oldest first
};

}  // namespace engine
