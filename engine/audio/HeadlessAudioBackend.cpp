/*
 * Stands in for a sound device with a map of voices and a log of events. BeginFrame sets the frame
 * and time stamped on later events, so it has to come before the other calls of that frame. Calls
 * that start, stop, pause or end voices change the map first and record afterwards, so a listener
 * already sees the new state in Voices.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include <utility>

namespace engine {

void HeadlessAudioBackend::BeginFrame(const Time& time) {
  frame_ = time.frameCount;
  time_ = time.time;
}

void HeadlessAudioBackend::Play(const AudioSourceState& source, const AudioVoice& voice) {
  // A source has one clip voice at most: playing its clip again replaces the old entry, while its
  // one-shots stay.
  if (voice.kind == AudioVoiceKind::Clip) {
    std::erase_if(voices_, [&](const auto& entry) {
      return entry.second.source == source.id && entry.second.kind == AudioVoiceKind::Clip;
    });
  }
  voices_[voice.id] =
      Voice{voice.id, source.id, voice.clip->Name(), voice.kind, voice.volumeScale, false, frame_};
  Record(source,
         voice.kind == AudioVoiceKind::Clip ? AudioEventKind::Play : AudioEventKind::OneShot,
         voice.clip->Name(), source.volume * voice.volumeScale);
}

void HeadlessAudioBackend::Stop(const AudioSourceState& source) {
  std::erase_if(voices_, [&](const auto& entry) { return entry.second.source == source.id; });
  RecordSourceCall(source, AudioEventKind::Stop);
}

void HeadlessAudioBackend::Pause(const AudioSourceState& source) {
  for (auto& [id, voice] : voices_) {
    if (voice.source == source.id) voice.paused = true;
  }
  RecordSourceCall(source, AudioEventKind::Pause);
}

void HeadlessAudioBackend::UnPause(const AudioSourceState& source) {
  for (auto& [id, voice] : voices_) {
    if (voice.source == source.id) voice.paused = false;
  }
  RecordSourceCall(source, AudioEventKind::UnPause);
}

void HeadlessAudioBackend::SetVolume(const AudioSourceState& source) {
  RecordSourceCall(source, AudioEventKind::Volume);
}

void HeadlessAudioBackend::VoiceEnded(const AudioSourceState& source, AudioVoiceId voice) {
  // A voice already removed by Stop, or never played here, leaves no End event.
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Copied because erase destroys the entry, and the event still needs its clip name and scale.
  const Voice ended = it->second;
  voices_.erase(it);
  Record(source, AudioEventKind::End, ended.clip, source.volume * ended.volumeScale);
}

std::vector<HeadlessAudioBackend::Voice> HeadlessAudioBackend::Voices() const {
  std::vector<Voice> out;
  out.reserve(voices_.size());
  for (const auto& [id, voice] : voices_) out.push_back(voice);
  return out;
}

void HeadlessAudioBackend::Record(const AudioSourceState& source, AudioEventKind kind,
                                  std::string clip, float volume) {
  events_.push_back(
      AudioEvent{frame_, time_, source.objectName, source.index, std::move(clip), kind, volume});
  // The listener gets a reference into events_, good only until the vector next grows or is
  // cleared.
  if (listener_) listener_(events_.back());
}

}  // namespace engine
