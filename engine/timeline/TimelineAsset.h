#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"
#include "engine/timeline/ClipTypeInfo.h"

namespace engine {

class ComponentRegistry;

enum class TrackKind { Event, Animation, Clip };

// One clip as the file gives it; what it names in a scene is resolved when a player
// binds the timeline (TimelineBinding).
struct TimelineClipData {
  float start = 0.0f;
  float duration = 0.0f;
  // Event: the call. Animation: the state name. Clip: the fields object.
  nlohmann::json data;
  std::shared_ptr<const ClipTypeInfo> type;  // clip tracks
};

struct TimelineTrackData {
  std::string name;
  TrackKind kind = TrackKind::Event;
  nlohmann::json target;  // animation tracks: {"ref": path} of the animated object
  std::vector<TimelineClipData> clips;
};

// A timeline file (asset type "timeline"): tracks of clips, each with a start and a
// duration in seconds. Its shape is checked when it loads: known keys and clip types,
// no negative time, no overlapping clips on an animation or clip track, nothing after
// the timeline's end. Errors name the file, the track and the clip.
class TimelineAsset : public Asset {
 public:
  TimelineAsset(AssetEntry entry, float duration, std::vector<TimelineTrackData> tracks)
      : Asset(std::move(entry)), duration_(duration), tracks_(std::move(tracks)) {}

  static Result<std::shared_ptr<const TimelineAsset>> Load(AssetEntry entry, std::string_view text,
                                                           const ComponentRegistry& components);

  // Seconds; the given "duration", else the end of the last clip.
  float Duration() const { return duration_; }
  const std::vector<TimelineTrackData>& Tracks() const { return tracks_; }

 private:
  float duration_;
  std::vector<TimelineTrackData> tracks_;
};

}  // namespace engine
