/*
 * Turns the parsed tracks of a timeline into playable assets tied to one scene. BindTimeline walks
 * the tracks in order, resolves an animation track's animator once, and hands each clip to
 * BindClip, which picks the asset by the track's kind. Place names are pushed on the context
 * around each step, so a failure can say where it happened. The first failure ends the bind, so
 * the caller gets the whole timeline or nothing.
 */
#include "engine/timeline/TimelineBinding.h"

#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldContext.h"
#include "engine/timeline/AnimationStateClip.h"
#include "engine/timeline/EventClip.h"

namespace engine {
namespace {

std::shared_ptr<const PlayableAsset> BindClip(const TimelineTrackData& track,
                                              const TimelineClipData& clip,
                                              const Ref<Animator>& animator, FieldContext& ctx) {
  switch (track.kind) {
    case TrackKind::Event: {
      auto call = SceneCall::Read(clip.data, ctx);
      if (!call) return nullptr;
      return std::make_shared<const EventClip>(std::move(*call));
    }
    case TrackKind::Animation:
      // get throws when the JSON value is not a string, so the data must hold a state name by now.
      return std::make_shared<const AnimationStateClip>(animator, clip.data.get<std::string>());
    case TrackKind::Clip: {
      std::shared_ptr<PlayableAsset> asset = clip.type->Create();
      for (const auto& field : clip.type->Fields()) {
        const auto value = clip.data.find(field.name);
        // A field the clip leaves out keeps the value that Create gave it.
        if (value == clip.data.end()) continue;
        ctx.PushPlace("field '" + field.name + "'");
        const bool ok = field.read(*asset, *value, ctx);
        ctx.PopPlace();
        if (!ok) return nullptr;
      }
      return asset;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<std::vector<BoundTrack>> BindTimeline(const TimelineAsset& timeline,
                                                    FieldContext& ctx) {
  std::vector<BoundTrack> tracks;
  ctx.PushPlace(timeline.Path());
  for (size_t t = 0; t < timeline.Tracks().size(); ++t) {
    const TimelineTrackData& track = timeline.Tracks()[t];
    ctx.PushPlace("track " + std::to_string(t) + " '" + track.name + "'");
    // Stays empty on other kinds of track, where BindClip does not use it.
    Ref<Animator> animator;
    if (track.kind == TrackKind::Animation) {
      ctx.PushPlace("target");
      const bool ok = FieldCodec<Ref<Animator>>{}.Read(track.target, animator, ctx);
      ctx.PopPlace();
      if (!ok) return std::nullopt;
      // Read can succeed and still leave the reference empty, so this needs its own check and
      // message.
      if (!animator) {
        ctx.Fail("an animation track needs its \"target\" {\"ref\": path}");
        return std::nullopt;
      }
    }
    BoundTrack bound{track.name, track.kind, {}};
    for (size_t c = 0; c < track.clips.size(); ++c) {
      const TimelineClipData& clip = track.clips[c];
      ctx.PushPlace("clip " + std::to_string(c));
      auto asset = BindClip(track, clip, animator, ctx);
      ctx.PopPlace();
      if (!asset) return std::nullopt;
      bound.clips.push_back({clip.start, clip.duration, std::move(asset)});
    }
    ctx.PopPlace();
    tracks.push_back(std::move(bound));
  }
  ctx.PopPlace();
  return tracks;
}

}  // namespace engine
