#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace engine {

using AudioSourceId = std::uint64_t;
using AudioVoiceId = std::uint64_t;

// Which audio source a call is about, as the backend sees it: an opaque id, how to name
// it in logs, and its volume now (0 while muted).
struct AudioSourceState {
  AudioSourceId id = 0;
  std::string objectName;  // the source's scene object
  int index = 0;           // among the audio sources of that object (0 is the first)
  std::string clipName;    // the source's own clip; empty for none
  float volume = 1.0f;
};

enum class AudioVoiceKind {
  Clip,     // the source's own clip (Play): at most one per source
  OneShot,  // PlayOneShot: any number, overlapping
};

// One sound started on a source. It is heard at the source's volume times volumeScale.
struct AudioVoice {
  AudioVoiceId id = 0;
  std::shared_ptr<const AudioClip> clip;  // never null
  AudioVoiceKind kind = AudioVoiceKind::Clip;
  float volumeScale = 1.0f;
  bool loop = false;
};

// What a sound device does for the engine's audio sources. The engine keeps the
// clock: it decides when a voice has ended (VoiceEnded) from the frame times, so a
// headless run and the desktop agree on what is playing. Calls come on the main
// thread only.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Once at the start of every frame, before any other call of that frame.
  virtual void BeginFrame(const Time& time) = 0;
  // Starts a voice from its beginning. A Clip voice replaces the source's earlier Clip
  // voice, if one is still sounding; one-shots of the source go on.
  virtual void Play(const AudioSourceState& source, const AudioVoice& voice) = 0;
  // Every voice of the source.
  virtual void Stop(const AudioSourceState& source) = 0;
  virtual void Pause(const AudioSourceState& source) = 0;
  virtual void UnPause(const AudioSourceState& source) = 0;
  // source.volume is the new volume of every voice of the source.
  virtual void SetVolume(const AudioSourceState& source) = 0;
  // The voice reached the end of its clip; the backend may forget it.
  virtual void VoiceEnded(const AudioSourceState& source, AudioVoiceId voice) = 0;
};

}  // namespace engine
