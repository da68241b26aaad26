/*
 * Runs bound clips against a clock and turns the passing of time into start and end callbacks.
 * Play builds a list of runs, one per clip; Update moves the time and passes the step to
 * EvaluateAt, which fires what has come due. Callbacks receive the player and may call back into
 * it, so each loop over the runs remembers the graph number and stops once it differs. The runs
 * point into tracks_, so replacing the tracks must also drop the runs, as SetTimeline does.
 */
#include "engine/timeline/TimelinePlayer.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldContext.h"
#include "engine/timeline/TimelineMonitor.h"

namespace engine {

void TimelinePlayer::SetTimeline(std::shared_ptr<const TimelineAsset> timeline,
                                 std::vector<BoundTrack> tracks) {
  timeline_ = std::move(timeline);
  tracks_ = std::move(tracks);
  duration_ = 0.0f;
  for (const BoundTrack& track : tracks_) {
    for (const BoundClip& clip : track.clips) {
      duration_ = std::max(duration_, clip.start + clip.duration);
    }
  }
  // The longer of the two wins: a clip from 1 to 3 s in a 5 s asset gives 5, and the player runs
  // on until then.
  if (timeline_) duration_ = std::max(duration_, timeline_->Duration());
  runs_.clear();
  // A loop that is still inside a callback sees the new number and leaves the cleared runs alone.
  ++graph_;
  state_ = PlayState::Stopped;
  time_ = 0.0f;
}

void TimelinePlayer::BuildGraph() {
  std::vector<ClipRun> runs;
  for (const BoundTrack& track : tracks_) {
    for (const BoundClip& clip : track.clips) {
      runs.push_back(
          {&clip, std::shared_ptr<PlayableBehaviour>(clip.asset->CreatePlayable(*this))});
    }
  }
  // The list is built aside and moved in whole, so runs_ never holds half a graph.
  runs_ = std::move(runs);
  ++graph_;
}

void TimelinePlayer::Play() {
  if (state_ == PlayState::Paused) {
    Resume();
    return;
  }
  if (state_ == PlayState::Playing || tracks_.empty()) return;
  BuildGraph();
  time_ = 0.0f;
  state_ = PlayState::Playing;
  const std::uint64_t graph = graph_;
  for (size_t i = 0; i < runs_.size() && graph == graph_; ++i) {
    const std::shared_ptr<PlayableBehaviour> behaviour = runs_[i].behaviour;
    behaviour->OnGraphStart(*this);
  }
}

void TimelinePlayer::Pause() {
  if (state_ != PlayState::Playing) return;
  state_ = PlayState::Paused;
  Notify("pause");
}

void TimelinePlayer::Resume() {
  if (state_ != PlayState::Paused) return;
  state_ = PlayState::Playing;
  Notify("resume");
}

void TimelinePlayer::Stop() {
  if (state_ == PlayState::Stopped) return;
  // Set before the callbacks, so a Stop called from OnClipEnd returns at once.
  state_ = PlayState::Stopped;
  EndAll();
}

void TimelinePlayer::Evaluate() {
  // This path does not call OnGraphStart or change the state.
  if (runs_.empty()) BuildGraph();
  EvaluateAt(0.0f);
}

void TimelinePlayer::Start() {
  if (playOnAwake) Play();
}

void TimelinePlayer::Update() {
  if (state_ != PlayState::Playing) return;
  const float deltaTime = GetWorld().GetTime().deltaTime;
  // Held at the end: 1.95 s plus a 0.1 s step in a 2 s timeline gives 2, not 2.05.
  time_ = std::min(time_ + deltaTime, Duration());
  EvaluateAt(deltaTime);
  // The state is read again because a callback may have paused or stopped the player.
  if (state_ == PlayState::Playing && time_ >= Duration()) Stop();
}

void TimelinePlayer::EvaluateAt(float deltaTime) {
  const std::uint64_t graph = graph_;
  for (size_t i = 0; i < runs_.size() && graph == graph_; ++i) {
    ClipRun& run = runs_[i];
    // This copy keeps the behaviour alive through its own callback, even if that callback replaces
    // runs_. The reference above may dangle after such a call, so later steps go back to runs_[i]
    // once the graph number is checked.
    const std::shared_ptr<PlayableBehaviour> behaviour = run.behaviour;
    if (!run.started && run.clip->start <= time_) {
      run.started = true;
      behaviour->OnClipStart(*this, {deltaTime, run.clip->duration});
    }
    // A clip the time went past within one frame starts and ends in that frame.
    if (graph == graph_ && runs_[i].started && !runs_[i].ended && deltaTime > 0.0f &&
        time_ >= runs_[i].clip->start + runs_[i].clip->duration) {
      runs_[i].ended = true;
      behaviour->OnClipEnd(*this);
    }
  }
}

void TimelinePlayer::EndAll() {
  const std::uint64_t graph = graph_;
  for (size_t i = 0; i < runs_.size() && graph == graph_; ++i) {
    // A clip that never started gets no end call, and one that has ended is not told twice.
    if (!runs_[i].started || runs_[i].ended) continue;
    runs_[i].ended = true;
    const std::shared_ptr<PlayableBehaviour> behaviour = runs_[i].behaviour;
    behaviour->OnClipEnd(*this);
  }
}

void TimelinePlayer::Notify(std::string_view event) {
  if (const auto* monitor = GetWorld().FindService<TimelineMonitor>())
    monitor->Notify(*this, event);
}

void TimelinePlayer::Describe(ComponentType<TimelinePlayer>& type) {
  type.Custom("timeline", "timeline asset address",
              [](TimelinePlayer& player, const nlohmann::json& value, FieldContext& ctx) {
                if (value.is_null()) {
                  player.SetTimeline(nullptr, {});
                  return true;
                }
                if (!value.is_string()) {
                  return ctx.Fail("expected a timeline asset address, got " +
                                  field_detail::Describe(value));
                }
                auto timeline = ctx.LoadAsset<TimelineAsset>(value.get<std::string>(), "timeline");
                if (!timeline) return false;
                auto tracks = BindTimeline(*timeline, ctx);
                if (!tracks) return false;
                // Reached after both loading and binding succeed, so a failed read leaves the
                // player's earlier timeline in place.
                player.SetTimeline(std::move(timeline), std::move(*tracks));
                return true;
              });
  type.Field("playOnAwake", &TimelinePlayer::playOnAwake);
}

}  // namespace engine
