/*
 * Plays the engine's voices through Web Audio in two halves: JavaScript functions that own the
 * context, buffers and gains, and a C++ class that remembers which source each voice belongs to.
 * The engine pauses, stops and sets volume by source while the page knows only voices, so those
 * calls look up the matching ids in voices_ and pass them across one by one. Voice ids and clip
 * addresses cross as doubles and serve as the page's map keys. The constructor sets up the page's
 * state, which the other functions look for before doing anything.
 */
#include "app/platform/web/WebAudioBackend.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

// The page's JavaScript, as written.
// clang-format off
// The page's side: Module.railbookAudio holds the context (made on the first gesture),
// the decoded buffers by clip key and the sounding voices by id.
EM_JS(void, railbook_audio_open, (), {
  if (Module.railbookAudio) return;
  const audio = {context : null, buffers : new Map(), voices : new Map(), started : 0};
  Module.railbookAudio = audio;
  const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
  if (!Context) return;
  const unlock = () => {
    if (!audio.context) audio.context = new Context();
    if (audio.context.state !== "running") audio.context.resume();
  };
  for (const type of["touchstart", "touchend", "mousedown", "keydown"]) {
    // The listeners stay after the first gesture, so a later one can resume a context that has
    // been suspended since.
    globalThis.addEventListener(type, unlock, {capture : true});
  }
});

// A voice refused here is dropped, not queued: it gets no page entry, so later stop, pause and
// volume calls for its id find nothing and return. The C++ side records it all the same.
EM_JS(void, railbook_audio_play,
      (double voice, double clip, const std::int16_t* samples, int frames, int channels, int rate,
       double volume, int loop),
      {
        const audio = Module.railbookAudio;
        if (!audio || !audio.context || audio.context.state !== "running" || frames <= 0) return;
        let buffer = audio.buffers.get(clip);
        if (!buffer) {
          buffer = audio.context.createBuffer(channels, frames, rate);
          // HEAP16 is indexed in 16-bit units, so the byte address is halved: 4096 becomes index
          // 2048.
          const first = samples >> 1;
          // The samples are interleaved, while Web Audio wants one float array per channel: in
          // stereo, frame 3 of channel 1 is read from first + 7, and a sample of 16384 becomes
          // 0.5.
          for (let c = 0; c < channels; ++c) {
            const data = buffer.getChannelData(c);
            for (let i = 0; i < frames; ++i) data[i] = HEAP16[first + i * channels + c] / 32768;
          }
          audio.buffers.set(clip, buffer);
        }
        const gain = audio.context.createGain();
        gain.gain.value = volume;
        gain.connect(audio.context.destination);
        const entry = {buffer, gain, loop : !!loop, node : null, startedAt : 0, offset : 0};
        const start = () => {
          const node = audio.context.createBufferSource();
          node.buffer = entry.buffer;
          node.loop = entry.loop;
          node.connect(entry.gain);
          node.start(0, entry.offset % entry.buffer.duration);
          entry.node = node;
          entry.startedAt = audio.context.currentTime;
        };
        entry.start = start;
        start();
        ++audio.started;
        audio.voices.set(voice, entry);
      });

EM_JS(void, railbook_audio_stop, (double voice), {
  const audio = Module.railbookAudio;
  const entry = audio && audio.voices.get(voice);
  if (!entry) return;
  if (entry.node) entry.node.stop();
  entry.gain.disconnect();
  audio.voices.delete(voice);
});

EM_JS(void, railbook_audio_pause, (double voice, int paused), {
  const audio = Module.railbookAudio;
  const entry = audio && audio.voices.get(voice);
  if (!entry) return;
  if (paused && entry.node) {
    // A buffer source can be started only once, so pausing drops the node and keeps the position:
    // started at 10.0 and paused at 12.5, offset grows by 2.5. The gain stays connected and holds
    // its volume for the next node.
    entry.offset += audio.context.currentTime - entry.startedAt;
    entry.node.stop();
    entry.node = null;
  } else if (!paused && !entry.node) {
    // The new node starts at offset wrapped by the buffer's length: a 2 second loop paused after 5
    // seconds goes on from 1.
    entry.start();
  }
});

EM_JS(void, railbook_audio_volume, (double voice, double volume), {
  const audio = Module.railbookAudio;
  const entry = audio && audio.voices.get(voice);
  if (entry) entry.gain.gain.value = volume;
});

EM_JS(void, railbook_audio_forget_clip, (double clip), {
  const audio = Module.railbookAudio;
  if (audio) audio.buffers.delete(clip);
});
// clang-format on

namespace app {
namespace {

double Key(const void* pointer) {
  return static_cast<double>(reinterpret_cast<std::uintptr_t>(pointer));
}

}  // namespace

WebAudioBackend::WebAudioBackend() { railbook_audio_open(); }

WebAudioBackend::~WebAudioBackend() {
  for (const auto& [id, voice] : voices_) railbook_audio_stop(static_cast<double>(id));
  for (const auto& [key, clip] : clips_) railbook_audio_forget_clip(Key(key));
}

template <class Visit>
void WebAudioBackend::ForEachVoiceOf(engine::AudioSourceId source, Visit visit) {
  // The ids are copied first because visitors erase from voices_, which would invalidate the
  // iterator of a direct loop. A visitor must not use its Voice reference after erasing.
  std::vector<engine::AudioVoiceId> ids;
  for (const auto& [id, voice] : voices_) {
    if (voice.source == source) ids.push_back(id);
  }
  for (engine::AudioVoiceId id : ids) visit(id, voices_.at(id));
}

void WebAudioBackend::BeginFrame(const engine::Time&) {}

void WebAudioBackend::Play(const engine::AudioSourceState& source,
                           const engine::AudioVoice& voice) {
  // A new Clip voice replaces the source's earlier Clip voice; voices of other kinds sound on
  // beside it.
  if (voice.kind == engine::AudioVoiceKind::Clip) {
    ForEachVoiceOf(source.id, [&](engine::AudioVoiceId id, const Voice& playing) {
      if (playing.kind != engine::AudioVoiceKind::Clip) return;
      railbook_audio_stop(static_cast<double>(id));
      voices_.erase(id);
    });
  }
  const engine::AudioClip& clip = *voice.clip;
  clips_.emplace(&clip, voice.clip);
  voices_[voice.id] = Voice{source.id, voice.kind, voice.volumeScale};
  railbook_audio_play(static_cast<double>(voice.id), Key(&clip), clip.Samples().data(),
                      static_cast<int>(clip.Frames()), clip.Channels(), clip.SampleRate(),
                      source.volume * voice.volumeScale, voice.loop ? 1 : 0);
}

void WebAudioBackend::Stop(const engine::AudioSourceState& source) {
  ForEachVoiceOf(source.id, [&](engine::AudioVoiceId id, const Voice&) {
    railbook_audio_stop(static_cast<double>(id));
    voices_.erase(id);
  });
}

void WebAudioBackend::Pause(const engine::AudioSourceState& source) {
  ForEachVoiceOf(source.id, [](engine::AudioVoiceId id, const Voice&) {
    railbook_audio_pause(static_cast<double>(id), 1);
  });
}

void WebAudioBackend::UnPause(const engine::AudioSourceState& source) {
  ForEachVoiceOf(source.id, [](engine::AudioVoiceId id, const Voice&) {
    railbook_audio_pause(static_cast<double>(id), 0);
  });
}

void WebAudioBackend::SetVolume(const engine::AudioSourceState& source) {
  // Each voice keeps the scale it was started with: a source at 0.5 gives a voice of scale 0.8 a
  // gain of 0.4.
  ForEachVoiceOf(source.id, [&](engine::AudioVoiceId id, const Voice& voice) {
    railbook_audio_volume(static_cast<double>(id), source.volume * voice.volumeScale);
  });
}

// The page does not drop an entry when its node runs out, so this call is what frees the gain and
// the id.
void WebAudioBackend::VoiceEnded(const engine::AudioSourceState&, engine::AudioVoiceId voice) {
  railbook_audio_stop(static_cast<double>(voice));
  voices_.erase(voice);
}

}  // namespace app
