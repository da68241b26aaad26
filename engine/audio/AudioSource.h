#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/scene/ComponentType.h"

namespace engine {

class AudioSystem;

// Plays sound on its object: its own clip (Play, one at a time, optionally looping)
// and any number of overlapping one-shots (PlayOneShot). It keeps its own playback
// clock, advanced by the audio system at the start of every frame, so headless runs
// know when a clip has ended. Disabling the source (or its object) stops it; enabling
// it plays its clip when playOnAwake is set.
class AudioSource : public Component {
 public:
  bool playOnAwake = true;

  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  // A different clip stops the source.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  float Volume() const { return volume_; }
  // Clamped to 0..1; applies at once to everything the source plays.
  void SetVolume(float volume);
  bool Loop() const { return loop_; }
  // Applies from the next Play.
  void SetLoop(bool loop) { loop_ = loop; }
  bool Mute() const { return mute_; }
  void SetMute(bool mute);

  // Starts the clip from its beginning (again, if it was playing or paused); without a
  // clip, nothing.
  void Play();
  // Plays `clip` once over whatever plays, at the source's volume times volumeScale
  // (not below 0).
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  // Ends the clip and every one-shot; the playback time goes back to 0.
  void Stop();
  void Pause();
  void UnPause();

  // Something is sounding (not paused): the clip or a one-shot.
  bool IsPlaying() const;
  bool IsPaused() const;
  // The clip or a one-shot is playing or paused.
  bool HasVoices() const { return clipVoice_.has_value() || !oneShots_.empty(); }
  // Seconds into the clip; 0 when it is not playing or paused.
  double PlaybackTime() const { return clipVoice_ ? clipVoice_->time : 0.0; }
  int OneShotCount() const { return static_cast<int>(oneShots_.size()); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::string TypeName() const override { return "AudioSource"; }
  static void Describe(ComponentType<AudioSource>& type);

 private:
  friend class AudioSystem;

  struct Voice {
    AudioVoice voice;
    double time = 0.0;
    bool paused = false;
  };

  AudioSystem* System();
  AudioSourceState State() const;
  float HeardVolume() const { return mute_ ? 0.0f : volume_; }
  bool CanPlay(const char* what) const;
  void StartVoice(Voice voice);
  // Moves the voices on by `seconds`; tells the backend about those that ended.
  void Advance(double seconds);
  // True when the voice has ended.
  static bool AdvanceVoice(Voice& voice, double seconds);

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  // The world's service outlives every component, so this never dangles.
  AudioSystem* system_ = nullptr;
  AudioSourceId id_ = 0;
  std::optional<Voice> clipVoice_;
  std::vector<Voice> oneShots_;
};

}  // namespace engine
