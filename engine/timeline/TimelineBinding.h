#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/timeline/PlayableAsset.h"
#include "engine/timeline/TimelineAsset.h"

namespace engine {

class FieldContext;

struct BoundClip {
  float start = 0.0f;
  float duration = 0.0f;
  std::shared_ptr<const PlayableAsset> asset;
};

struct BoundTrack {
  std::string name;
  TrackKind kind = TrackKind::Event;
  std::vector<BoundClip> clips;
};

// A timeline's clips made real for one scene: event calls resolved to their components
// and methods, animation targets to their animators, clip fields read like component
// fields (references among the file's objects). Nothing (after ctx.Fail, naming the
// timeline, the track and the clip) when anything it names is missing or mistyped.
std::optional<std::vector<BoundTrack>> BindTimeline(const TimelineAsset& timeline,
                                                    FieldContext& ctx);

}  // namespace engine
