/*
 * Keeps shared handles to tweens and walks them once a frame. Tweens added during the walk wait in
 * pending_ and join tweens_ after it; dead and nested ones leave at that same point, so the
 * indices hold for the whole pass.
 */
#include "engine/tween/TweenManager.h"

#include <utility>

namespace engine {

TweenManager::TweenManager(World& world) : world_(world) {
  world_.AddStageHook(FrameStage::Tweens, [this] { RunPass(); });
}

TweenManager::~TweenManager() {
  std::vector<TweenPtr> all = std::move(tweens_);
  all.insert(all.end(), pending_.begin(), pending_.end());
  tweens_.clear();
  pending_.clear();
  for (auto& tween : all) tween->Die(false);
}

void TweenManager::Add(TweenPtr tween) {
  if (!tween || !tween->IsActive() || tween->IsNested()) return;
  (walking_ ? pending_ : tweens_).push_back(std::move(tween));
}

// Dead tweens stay listed until the next pass erases them, so they are filtered out here.
int TweenManager::ActiveCount() const {
  int count = 0;
  for (const auto* list : {&tweens_, &pending_}) {
    for (const auto& tween : *list) {
      if (tween->IsActive() && !tween->IsNested()) ++count;
    }
  }
  return count;
}

void TweenManager::KillAll(bool complete) {
  // Copies: kill callbacks may make new tweens.
  std::vector<TweenPtr> all = tweens_;
  all.insert(all.end(), pending_.begin(), pending_.end());
  for (auto& tween : all) {
    // A nested tween is left to its sequence; tweens made by the handlers are not in the copy and
    // survive.
    if (!tween->IsNested()) tween->Kill(complete);
  }
}

void TweenManager::RunPass() {
  const float dt = world_.GetTime().deltaTime;
  walking_ = true;
  // Indexed over the tweens present when the pass began; new ones wait in pending_.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenPtr tween = tweens_[i];
    tween->Advance(dt);
  }
  walking_ = false;
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive() || t->IsNested(); });
  for (auto& tween : pending_) tweens_.push_back(std::move(tween));
  pending_.clear();
}

}  // namespace engine
