/*
 * Plays clips for a scene object by keeping its own record of sounding voices and telling the
 * backend of each change. A source has at most one clip voice and any number of one-shots.
 * Starting a voice stores it, sends it to the backend and registers the source with the audio
 * system. Advance() then adds elapsed seconds to the voices and reports those that reached their
 * end, so the end of a sound is decided here and not by the device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClipField.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// Frame times are sums of float deltas; this keeps a 1 s clip at 30 fps exactly 30 frames.
constexpr double kEndTolerance = 1e-6;
}  // namespace

void AudioSource::Describe(ComponentType<AudioSource>& type) {
  type.Setter("clip", &AudioSource::SetClip)
      .Setter("volume", &AudioSource::SetVolume)
      .Setter("loop", &AudioSource::SetLoop)
      .Setter("mute", &AudioSource::SetMute)
      .Field("playOnAwake", &AudioSource::playOnAwake);
}

// Sets system_ and id_ together, on first use. Methods that use system_ directly do so only when
// voices exist or are being started, and Play() and PlayOneShot() call this before they create
// one.
AudioSystem* AudioSource::System() {
  if (!system_) {
    system_ = &GetWorld().Service<AudioSystem>();
    id_ = system_->NewSourceId();
  }
  return system_;
}

void AudioSource::Awake() { System(); }

void AudioSource::OnEnable() {
  // OnDisable() drops the voices, so the clip starts from its beginning each time this runs.
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

AudioSourceState AudioSource::State() const {
  AudioSourceState state;
  state.id = id_;
  state.objectName = GetGameObject().Name();
  const auto sources = GetGameObject().GetComponents<AudioSource>();
  state.index = static_cast<int>(std::find(sources.begin(), sources.end(), this) - sources.begin());
  state.clipName = clip_ ? clip_->Name() : std::string();
  state.volume = HeardVolume();
  return state;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  // Setting the same clip again lets it sound on. A different clip stops every voice, one-shots
  // included.
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  const float before = HeardVolume();
  // NaN is caught first because std::clamp would let it through. The backend hears only of a
  // change in the heard volume: going from 0.2 to 0.8 while muted sends nothing.
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (HasVoices() && HeardVolume() != before) system_->Backend().SetVolume(State());
}

void AudioSource::SetMute(bool mute) {
  const float before = HeardVolume();
  mute_ = mute;
  if (HasVoices() && HeardVolume() != before) system_->Backend().SetVolume(State());
}

bool AudioSource::CanPlay(const char* what) const {
  if (IsAwake() && IsActiveAndEnabled()) return true;
  Log::Warning(std::string("AudioSource on '") + GetGameObject().Name() + "': cannot " + what +
               " while disabled");
  return false;
}

void AudioSource::Play() {
  // A missing clip is passed over quietly, while a disabled source logs a warning.
  if (!clip_ || !CanPlay("play")) return;
  Voice voice;
  voice.voice = AudioVoice{System()->NewVoiceId(), clip_, AudioVoiceKind::Clip, 1.0f, loop_};
  // Overwrites an earlier clip voice without a Stop or VoiceEnded, since the backend's Play
  // replaces that voice itself.
  clipVoice_ = voice;
  StartVoice(std::move(voice));
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) {
    Log::Warning("AudioSource on '" + GetGameObject().Name() + "': PlayOneShot without a clip");
    return;
  }
  if (!CanPlay("play a one-shot")) return;
  // Negative scales and NaN become 0, but there is no upper limit: 2 stays 2.
  const float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
  Voice voice;
  voice.voice =
      AudioVoice{System()->NewVoiceId(), std::move(clip), AudioVoiceKind::OneShot, scale, false};
  oneShots_.push_back(voice);
  StartVoice(std::move(voice));
}

// Callers must have stored the voice and called System() before this.
void AudioSource::StartVoice(Voice voice) {
  system_->Backend().Play(State(), voice.voice);
  system_->Track(*this);
}

void AudioSource::Stop() {
  // Also keeps a source that never played from using a null system_, and makes a second Stop() in
  // a row send nothing.
  if (!HasVoices()) return;
  clipVoice_.reset();
  oneShots_.clear();
  system_->Backend().Stop(State());
}

void AudioSource::Pause() {
  if (!IsPlaying()) return;
  if (clipVoice_) clipVoice_->paused = true;
  for (auto& shot : oneShots_) shot.paused = true;
  system_->Backend().Pause(State());
}

void AudioSource::UnPause() {
  if (!IsPaused()) return;
  if (clipVoice_) clipVoice_->paused = false;
  for (auto& shot : oneShots_) shot.paused = false;
  system_->Backend().UnPause(State());
}

// Can be true together with IsPaused(): a one-shot started after Pause() runs while the older
// voices wait.
bool AudioSource::IsPlaying() const {
  if (clipVoice_ && !clipVoice_->paused) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return !v.paused; });
}

bool AudioSource::IsPaused() const {
  if (clipVoice_ && clipVoice_->paused) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return v.paused; });
}

// Returns true when the voice has ended and should be removed. Paused voices keep their time.
bool AudioSource::AdvanceVoice(Voice& voice, double seconds) {
  if (voice.paused) return false;
  voice.time += seconds;
  // Asking for the length decodes a deferred clip if nothing has done so yet.
  const double length = voice.voice.clip->Length();
  if (voice.time + kEndTolerance < length) return false;
  // A clip of length 0 ends even when looped, because fmod by 0 below would give NaN.
  if (!voice.voice.loop || length <= 0.0) return true;
  // One long frame may cover several rounds: 2.5 s into a 1 s loop goes on at 0.5 s.
  voice.time = std::fmod(voice.time, length);
  // A time within the tolerance of the end counts as a new round: 0.9999995 s of a 1 s loop
  // becomes 0, not a remainder that would wrap again at once.
  if (voice.time + kEndTolerance >= length) voice.time = 0.0;
  return false;
}

void AudioSource::Advance(double seconds) {
  std::vector<AudioVoiceId> ended;
  if (clipVoice_ && AdvanceVoice(*clipVoice_, seconds)) {
    ended.push_back(clipVoice_->voice.id);
    clipVoice_.reset();
  }
  std::erase_if(oneShots_, [&](Voice& shot) {
    if (!AdvanceVoice(shot, seconds)) return false;
    ended.push_back(shot.voice.id);
    return true;
  });
  // Ended voices are reported only after both containers are updated, so no backend call happens
  // while oneShots_ is being erased from. The state is built once for all of them, and only if
  // something ended.
  if (ended.empty()) return;
  const AudioSourceState state = State();
  for (AudioVoiceId id : ended) system_->Backend().VoiceEnded(state, id);
}

}  // namespace engine
