#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class AudioEventKind { Play, OneShot, Stop, Pause, UnPause, Volume, End };

// Lower-case names as they appear in event logs ("play", "oneshot", ...).
constexpr std::string_view AudioEventKindName(AudioEventKind kind) {
  switch (kind) {
    case AudioEventKind::Play:
      return "play";
    case AudioEventKind::OneShot:
      return "oneshot";
    case AudioEventKind::Stop:
      return "stop";
    case AudioEventKind::Pause:
      return "pause";
    case AudioEventKind::UnPause:
      return "unpause";
    case AudioEventKind::Volume:
      return "volume";
    case AudioEventKind::End:
      return "end";
  }
  return "?";
}

// One thing that happened to a sound, as the headless backend records it.
struct AudioEvent {
  std::int64_t frame = 0;  // the world's frame count when it happened (0 before the first)
  double time = 0.0;       // the world's time then, seconds
  std::string source;      // the source's object name
  int sourceIndex = 0;     // which audio source of that object
  std::string clip;        // the clip played (play, oneshot, end) or the source's clip
  AudioEventKind kind = AudioEventKind::Play;
  float volume = 0.0f;  // what it is heard at: source volume, times the one-shot scale
};

}  // namespace engine
