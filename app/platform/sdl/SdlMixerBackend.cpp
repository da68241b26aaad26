/*
 * Plays the engine's audio voices through SDL_mixer, one mixer channel for each voice. Play turns
 * the clip into a cached chunk, takes an idle channel and records the pairing twice: voices_ maps
 * a voice to its channel, channelVoice_ maps a channel back to its voice. The two can disagree
 * once a sound has run out and its channel was reused, so later calls reach a channel through
 * ChannelOf, which checks both. Open must succeed before an instance exists, and the destructor
 * undoes its steps in reverse.
 */
#include "app/platform/sdl/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace app {
namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
// 1024 frames at 44100 Hz are about 23 ms of sound a buffer.
constexpr int kDeviceBufferFrames = 1024;

// Clamps to 0..1 and rounds to the mixer's scale: 0.5 gives 64, 1.5 gives 128, and 0.003 (0.38)
// rounds to silence.
int MixerVolume(float volume) {
  if (!(volume > 0.0f)) return 0;  // also NaN
  return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

void SdlMixerBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Warning(std::string("sound is off: no audio device (") + SDL_GetError() + ")");
    return nullptr;
  }
  if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kDeviceBufferFrames) != 0) {
    engine::Log::Warning(std::string("sound is off: cannot open the audio device (") +
                         Mix_GetError() + ")");
    // No instance exists yet whose destructor would give the subsystem back.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // FreeChannel scans exactly this many channels, and channelVoice_ has a slot for each.
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltChannel(-1);
  chunks_.clear();  // after the halt: the mixer no longer reads them
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::BeginFrame(const engine::Time&) {}

// The cache is keyed by the clip's address; the entry shares ownership, so that address cannot
// pass to another clip. Entries stay until the destructor.
Mix_Chunk* SdlMixerBackend::ChunkFor(const std::shared_ptr<const engine::AudioClip>& clip) {
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk.get();
  const std::string wav = engine::WavFile::Encode(*clip);
  // Reads `wav` in place, so the string must outlive the load; the 1 makes the loader close the
  // stream.
  SDL_RWops* in = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  Mix_Chunk* chunk = in ? Mix_LoadWAV_RW(in, 1) : nullptr;
  if (!chunk) {
    engine::Log::Warning("cannot hand clip '" + clip->Name() + "' to the mixer: " + Mix_GetError());
  }
  // A failure is kept too, so the clip is not converted again on every play.
  Chunk& entry = chunks_[clip.get()];
  entry.clip = clip;
  entry.chunk.reset(chunk);
  return chunk;
}

int SdlMixerBackend::FreeChannel() const {
  for (int channel = 0; channel < kChannels; ++channel) {
    // A paused channel still counts as playing, so a paused voice keeps its channel.
    if (!Mix_Playing(channel)) return channel;
  }
  return -1;
}

// If voice 7 ran out on channel 3 and voice 9 now plays there, channelVoice_[3] is 9 and voice 7
// gets -1, so stopping 7 cannot cut off 9.
int SdlMixerBackend::ChannelOf(engine::AudioVoiceId id) const {
  auto it = voices_.find(id);
  if (it == voices_.end()) return -1;
  const int channel = it->second.channel;
  return channel >= 0 && channelVoice_[static_cast<size_t>(channel)] == id ? channel : -1;
}

void SdlMixerBackend::Halt(engine::AudioVoiceId id) {
  if (const int channel = ChannelOf(id); channel >= 0) {
    Mix_HaltChannel(channel);
    channelVoice_[static_cast<size_t>(channel)] = 0;
  }
  voices_.erase(id);
}

template <class F>
void SdlMixerBackend::ForVoicesOf(engine::AudioSourceId source, F&& f) {
  // Ids are collected first because `f` may erase its voice from voices_, which would break a
  // running iteration. After such an erase `f` must not use its Voice reference.
  std::vector<engine::AudioVoiceId> ids;
  for (const auto& [id, voice] : voices_) {
    if (voice.source == source) ids.push_back(id);
  }
  for (engine::AudioVoiceId id : ids) f(id, voices_.at(id));
}

void SdlMixerBackend::Play(const engine::AudioSourceState& source,
                           const engine::AudioVoice& voice) {
  // A new Clip voice replaces the source's earlier one; voices of other kinds are left to overlap.
  // Halting first also frees that channel for the search below.
  if (voice.kind == engine::AudioVoiceKind::Clip) {
    ForVoicesOf(source.id, [&](engine::AudioVoiceId id, const Voice& v) {
      if (v.kind == engine::AudioVoiceKind::Clip) Halt(id);
    });
  }
  Mix_Chunk* chunk = ChunkFor(voice.clip);
  if (!chunk) return;
  const int channel = FreeChannel();
  // The dropped voice is never recorded, so later calls for its source pass it over. The warning
  // is logged once per backend.
  if (channel < 0) {
    if (!warnedFull_) engine::Log::Warning("every sound channel is busy; a sound was dropped");
    warnedFull_ = true;
    return;
  }
  // The volume first, so the first samples are already at it.
  Mix_Volume(channel, MixerVolume(source.volume * voice.volumeScale));
  if (Mix_PlayChannel(channel, chunk, voice.loop ? -1 : 0) < 0) {
    engine::Log::Warning("cannot play '" + voice.clip->Name() + "': " + Mix_GetError());
    return;
  }
  // Recorded only after the mixer accepted the sound, overwriting whichever finished voice held
  // the slot.
  channelVoice_[static_cast<size_t>(channel)] = voice.id;
  voices_[voice.id] = Voice{source.id, voice.kind, voice.volumeScale, channel};
}

void SdlMixerBackend::Stop(const engine::AudioSourceState& source) {
  ForVoicesOf(source.id, [&](engine::AudioVoiceId id, const Voice&) { Halt(id); });
}

void SdlMixerBackend::Pause(const engine::AudioSourceState& source) {
  ForVoicesOf(source.id, [&](engine::AudioVoiceId id, const Voice&) {
    if (const int channel = ChannelOf(id); channel >= 0) Mix_Pause(channel);
  });
}

void SdlMixerBackend::UnPause(const engine::AudioSourceState& source) {
  ForVoicesOf(source.id, [&](engine::AudioVoiceId id, const Voice&) {
    if (const int channel = ChannelOf(id); channel >= 0) Mix_Resume(channel);
  });
}

void SdlMixerBackend::SetVolume(const engine::AudioSourceState& source) {
  ForVoicesOf(source.id, [&](engine::AudioVoiceId id, const Voice& v) {
    if (const int channel = ChannelOf(id); channel >= 0) {
      // The voice's own scale is kept from Play: source 0.5 with scale 0.5 gives 32.
      Mix_Volume(channel, MixerVolume(source.volume * v.volumeScale));
    }
  });
}

void SdlMixerBackend::VoiceEnded(const engine::AudioSourceState&, engine::AudioVoiceId id) {
  // The device may still be playing its last few milliseconds: let it, and never touch
  // that channel for this voice again.
  if (const int channel = ChannelOf(id); channel >= 0) {
    channelVoice_[static_cast<size_t>(channel)] = 0;
  }
  voices_.erase(id);
}

std::unique_ptr<engine::AudioBackend> CreateSdlMixerBackend() { return SdlMixerBackend::Open(); }

}  // namespace app
