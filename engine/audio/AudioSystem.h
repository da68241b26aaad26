#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

class AudioSource;
class HeadlessAudioBackend;

// The world's sound: the backend every audio source plays through (headless unless
// the program sets another at start-up) and the clock of the sounds. At the start of
// every frame, before input, each sounding source advances by the frame's delta time,
// so a sound started anywhere in frame N has played k frames' worth in frame N + k,
// whatever the order of the objects.
class AudioSystem : public WorldService {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Replaces the backend; null means a new headless one. Sounds playing are stopped
  // first (on the old backend), so both sides agree that nothing plays.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() const { return *backend_; }
  // The backend when it is the headless one, else null.
  HeadlessAudioBackend* Headless() const;

  // Used by AudioSource.
  AudioSourceId NewSourceId() { return nextSourceId_++; }
  AudioVoiceId NewVoiceId() { return nextVoiceId_++; }
  // The source has a voice now; it is advanced every frame until it has none.
  void Track(AudioSource& source);

 private:
  void BeginFrame();

  World& world_;  // owns this service
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> sounding_;
  AudioSourceId nextSourceId_ = 1;
  AudioVoiceId nextVoiceId_ = 1;
};

}  // namespace engine
