#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace app {

// The desktop's sound: every voice of an engine audio source plays on a mixer channel of
// its own. Clips are handed to the mixer as WAV images in memory, so it converts them to
// the device's format once; volumes 0..1 become the mixer's 0..128. The engine keeps the
// clock: a voice it declares ended is forgotten here, and its channel is free again once
// the device has finished it.
class SdlMixerBackend : public engine::AudioBackend {
 public:
  // The device, or null (with one log line) when there is none.
  static std::unique_ptr<SdlMixerBackend> Open();
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  void BeginFrame(const engine::Time& time) override;
  void Play(const engine::AudioSourceState& source, const engine::AudioVoice& voice) override;
  void Stop(const engine::AudioSourceState& source) override;
  void Pause(const engine::AudioSourceState& source) override;
  void UnPause(const engine::AudioSourceState& source) override;
  void SetVolume(const engine::AudioSourceState& source) override;
  void VoiceEnded(const engine::AudioSourceState& source, engine::AudioVoiceId voice) override;

  static constexpr int kChannels = 32;

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };
  using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
  struct Chunk {
    std::shared_ptr<const engine::AudioClip> clip;  // keeps the key's clip alive
    ChunkPtr chunk;
  };
  struct Voice {
    engine::AudioSourceId source = 0;
    engine::AudioVoiceKind kind = engine::AudioVoiceKind::Clip;
    float volumeScale = 1.0f;
    int channel = -1;
  };

  SdlMixerBackend() = default;
  Mix_Chunk* ChunkFor(const std::shared_ptr<const engine::AudioClip>& clip);
  int FreeChannel() const;
  // The voice's channel while it still plays that voice, else -1.
  int ChannelOf(engine::AudioVoiceId id) const;
  void Halt(engine::AudioVoiceId id);
  template <class F>
  void ForVoicesOf(engine::AudioSourceId source, F&& f);

  std::unordered_map<const engine::AudioClip*, Chunk> chunks_;
  std::unordered_map<engine::AudioVoiceId, Voice> voices_;
  std::vector<engine::AudioVoiceId> channelVoice_ = std::vector<engine::AudioVoiceId>(kChannels, 0);
  bool warnedFull_ = false;
};

// The desktop backend for AudioSystem::SetBackend, or null (logged) without a device.
std::unique_ptr<engine::AudioBackend> CreateSdlMixerBackend();

}  // namespace app
