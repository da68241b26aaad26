/*
 * Plays an animator state in pieces by switching the animator off near each mark and on again for
 * the next piece. The calls and the per-frame check share one Run, so moving the mark in PlayNext
 * is enough to arm the next stop. Start must come before Hold, which reads the state's length.
 */
#include "game/story/StoryAnimationSegments.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/rx/FrameStreams.h"
#include "game/devtools/SimulationEvents.h"

namespace game {

void StoryAnimationSegments::Start(engine::Animator& animator, std::string stateName) {
  run_->animator = engine::Ref<engine::Animator>(animator);
  run_->animationName = std::move(stateName);
  run_->nextTime = kSegmentSeconds;
  animator.SetEnabled(true);
  animator.Play(run_->animationName, -1, 0.0f);
}

void StoryAnimationSegments::Hold(engine::Component& owner) {
  Run& run = *run_;
  if (engine::Animator* animator = run.animator.Get()) {
    run.animationLength = animator->GetCurrentAnimatorStateInfo(0).length;
  }
  run.nextTime = kSegmentSeconds;
  std::shared_ptr<Run> shared = run_;
  engine::World* world = &owner.GetWorld();
  engine::rx::EveryUpdate(owner).Subscribe(
      [shared, world] { Check(*shared, world->GetTime().deltaTime); });
}

void StoryAnimationSegments::Check(Run& run, float lastFrameSeconds) {
  engine::Animator* animator = run.animator.Get();
  if (!animator || !animator->IsEnabled()) return;
  // Normalized time counts in state lengths: 0.25 of an 8 s state is 2 s played.
  const float played =
      animator->GetCurrentAnimatorStateInfo(0).normalizedTime * run.animationLength;
  // Stop on the frame before the one that would pass the mark, so the picture holds at it.
  if (played > run.nextTime - lastFrameSeconds) {
    animator->SetEnabled(false);
    SimulationEvents::Emit(
        "story_segment_stop",
        {{"state", run.animationName}, {"time", played}, {"mark", run.nextTime}});
  }
}

void StoryAnimationSegments::PlayNext() {
  Run& run = *run_;
  engine::Animator* animator = run.animator.Get();
  if (!animator) return;
  // The next piece resumes from the mark, not from where the picture stopped, so early stops never
  // add up: held at 1.99 s, it goes on from 2 s and the next mark is 4 s.
  const float from = run.nextTime;
  animator->SetEnabled(true);
  // A state without a length has nowhere to go but its start.
  const float normalized = run.animationLength > 0.0f ? from / run.animationLength : 0.0f;
  animator->Play(run.animationName, 0, normalized);
  run.nextTime += kSegmentSeconds;
  SimulationEvents::Emit("story_segment_play", {{"state", run.animationName}, {"from", from}});
}

}  // namespace game
