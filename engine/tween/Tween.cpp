/*
 * Drives a tween's clock. Time comes in as a frame's delta through Advance or as a position on a
 * parent's clock through Seek; both wait out the delay, start the tween once in BeginPlaying and
 * hand the target time to MoveTo, which crosses loop ends, renders and fires the handlers.
 * Handlers may kill or move the same tween, so MoveTo, ResetToStart and Die raise epoch_, and an
 * update stops once it finds the number changed. Kills end in Die, which drops the handlers and
 * the link.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
Tween::Tween(float duration) : duration_(duration > 0.0f ? duration : 0.0) {}

Tween::~Tween() { Unlink(); }

// --- settings ------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease, float overshoot) {
  ease_ = ease;
  overshoot_ = overshoot;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = seconds > 0.0f ? seconds : 0.0;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  relative_ = relative;
  return *this;
}

Tween& Tween::From() {
  from_ = true;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}

Tween& Tween::SetLink(GameObject& object) {
  if (killed_) return *this;
  Unlink();
  Transform& transform = object.GetTransform();
  if (transform.IsDead()) {
    // Its destroy hooks have already run; it will never call ours.
    Kill(false);
    return *this;
  }
  link_ = Ref<Transform>(transform);
  // A strong handle here would keep the tween alive for as long as the transform holds the hook.
  std::weak_ptr<Tween> weak = weak_from_this();
  linkHook_ = transform.AddDestroyHook([weak] {
    if (TweenPtr self = weak.lock()) {
      // Cleared before Kill, so that Unlink does not remove a hook from the transform while that
      // hook is running.
      self->linkHook_ = 0;
      self->link_.Reset();
      self->Kill(false);
    }
  });
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  if (callback && !killed_) onStart_.push_back(std::move(callback));
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (callback && !killed_) onUpdate_.push_back(std::move(callback));
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
  if (callback && !killed_) onStepComplete_.push_back(std::move(callback));
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (callback && !killed_) onComplete_.push_back(std::move(callback));
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  if (callback && !killed_) onKill_.push_back(std::move(callback));
  return *this;
}

// --- queries -------------------------------------------------------------------------

double Tween::TotalDuration() const {
  // Tested before the endless case, so an endless tween of duration 0 totals 0 and completes.
  if (duration_ <= 0.0) return 0.0;
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return duration_ * loops_;
}

float Tween::Elapsed(bool includeLoops) const {
  return static_cast<float>(includeLoops ? elapsed_ : loopPos_);
}

float Tween::Duration(bool includeLoops) const {
  return static_cast<float>(includeLoops ? TotalDuration() : duration_);
}

float Tween::ElapsedPercentage(bool includeLoops) const {
  const bool oneLoop = !includeLoops || loops_ < 0;
  const double length = oneLoop ? duration_ : TotalDuration();
  if (length <= 0.0) return complete_ ? 1.0f : 0.0f;
  return static_cast<float>((oneLoop ? loopPos_ : elapsed_) / length);
}

float Tween::Progress(int loop, double pos) const {
  double p = duration_ > 0.0 ? pos / duration_ : 1.0;
  // Mirrored before easing, so the way back retraces the same curve: a quarter into loop 1 shows
  // what three quarters into loop 0 did.
  if (loopType_ == LoopType::Yoyo && loop % 2 == 1) p = 1.0 - p;
  return EaseValue(ease_, static_cast<float>(p), overshoot_);
}

// --- control -------------------------------------------------------------------------

void Tween::Kill(bool complete) {
  if (killed_) return;
  TweenPtr keep = weak_from_this().lock();  // a callback may drop the last owner
  if (complete && !complete_) {
    Complete();
    if (killed_) return;
  }
  Die(true);
}

void Tween::Complete() {
  // Called again from the OnUpdate of the jump to the end, it has nothing left to do.
  if (killed_ || complete_ || completing_) return;
  TweenPtr keep = weak_from_this().lock();
  completing_ = true;
  // Gives an endless tween a finite end: at loop index 3, loops_ becomes 4 and MoveTo stops at the
  // end of that loop.
  if (loops_ < 0) loops_ = loopIndex_ + 1;
  delayElapsed_ = delay_;
  const std::uint64_t epoch = epoch_;
  if (started_ || (BeginPlaying() && Unchanged(epoch))) MoveTo(TotalDuration());
  completing_ = false;
}

void Tween::Pause() {
  if (nested_) {
    Log::Warning("Tween::Pause: the tween is part of a sequence; pause the sequence");
    return;
  }
  playing_ = false;
}

void Tween::Play() {
  if (nested_) {
    Log::Warning("Tween::Play: the tween is part of a sequence; play the sequence");
    return;
  }
  if (!killed_) playing_ = true;
}

void Tween::Restart() {
  if (killed_) return;
  if (nested_) {
    Log::Warning("Tween::Restart: the tween is part of a sequence; restart the sequence");
    return;
  }
  TweenPtr keep = weak_from_this().lock();
  ResetToStart();
  // The delay runs again, but started_ stays as it was: a tween that had started neither captures
  // its start value anew nor fires OnStart again.
  delayElapsed_ = 0.0;
  playing_ = true;
}

void Tween::Goto(float time, bool andPlay) {
  if (killed_) return;
  if (nested_) {
    Log::Warning("Tween::Goto: the tween is part of a sequence; move the sequence");
    return;
  }
  TweenPtr keep = weak_from_this().lock();
  delayElapsed_ = delay_;
  if (!started_) {
    const std::uint64_t epoch = epoch_;
    if (!BeginPlaying() || !Unchanged(epoch)) return;
  }
  MoveTo(time);
  if (andPlay && !killed_) playing_ = true;
}

// --- stepping ------------------------------------------------------------------------

void Tween::Advance(float dt) {
  if (killed_ || nested_ || !playing_ || complete_) return;
  if (!TargetAlive()) {
    Kill(false);
    return;
  }
  double step = dt > 0.0f ? dt : 0.0;
  if (delayElapsed_ < delay_) {
    delayElapsed_ += step;
    if (delayElapsed_ < delay_ - kTimeEpsilon) return;
    // Time beyond the delay goes into the first loop: with a delay of 0.5 and 0.48 waited, a step
    // of 0.03 leaves 0.01 to play.
    step = std::max(0.0, delayElapsed_ - delay_);
    delayElapsed_ = delay_;
  }
  if (!started_) {
    const std::uint64_t epoch = epoch_;
    if (!BeginPlaying() || !Unchanged(epoch)) return;
  }
  MoveTo(elapsed_ + step);
}

void Tween::Seek(double local, bool muted) {
  if (killed_) return;
  if (!TargetAlive()) {
    Kill(false);
    return;
  }
  struct Mute {
    int& count;
    bool on;
    Mute(int& c, bool m) : count(c), on(m) { count += on ? 1 : 0; }
    ~Mute() { count -= on ? 1 : 0; }
  } mute(muted_, muted);
  if (!started_) {
    // An unstarted tween is left alone until its delay is over; a started one moved back before
    // that point shows position 0.
    if (local < delay_ - kTimeEpsilon) return;
    const std::uint64_t epoch = epoch_;
    if (!BeginPlaying() || !Unchanged(epoch)) return;
  }
  const double target = std::max(0.0, local - delay_);
  // Without this, a finished child would render and fire OnUpdate again each time its parent moves
  // on.
  if (complete_ && target >= TotalDuration() - kTimeEpsilon) return;
  MoveTo(target);
}

double Tween::SpanInSequence() const { return delay_ + TotalDuration(); }

bool Tween::BeginPlaying() {
  if (started_) return true;
  if (!Startup()) {
    Kill(false);
    return false;
  }
  // Set before OnStart, so a handler that calls Goto or Complete does not start the tween a second
  // time.
  started_ = true;
  return Fire(onStart_, epoch_);
}

void Tween::ResetToStart() {
  ++epoch_;
  // Done before the counters are cleared, as the default RewindContent renders from loopPos_ back
  // to 0.
  if (started_) RewindContent();
  elapsed_ = 0.0;
  loopIndex_ = 0;
  loopPos_ = 0.0;
  completedLoops_ = 0;
  complete_ = false;
}

void Tween::MoveTo(double target) {
  const std::uint64_t epoch = ++epoch_;
  const double total = TotalDuration();
  if (!(target > 0.0)) target = 0.0;
  const bool finishing = std::isfinite(total) && target >= total - kTimeEpsilon;
  const bool wasComplete = complete_;

  int index = 0;
  double pos = 0.0;
  if (finishing) {
    target = total;
    // The end belongs to the last loop: 3 loops of 1 s finish at index 2, pos 1, not at index 3,
    // pos 0.
    index = duration_ > 0.0 ? loops_ - 1 : 0;
    pos = duration_;
  } else if (duration_ > 0.0) {
    // A time a hair short of a loop end counts as past it: with 0.5 s loops, 0.999995 gives index
    // 2, and pos is clamped to 0.
    index = static_cast<int>(std::floor((target + kTimeEpsilon) / duration_));
    pos = std::max(0.0, target - index * duration_);
  }

  if (index < loopIndex_) {
    // Back into an earlier loop: replay from the very start without callbacks.
    ResetToStart();
    ++muted_;
    MoveTo(target);
    --muted_;
    return;
  }

  // One loop end at a time, so a long step skips none: from 0.8 to 2.3 with 1 s loops,
  // OnStepComplete fires twice before the single render at 0.3.
  while (loopIndex_ < index) {
    PassLoopEnd(loopIndex_, loopPos_);
    if (!Unchanged(epoch)) return;
    ++loopIndex_;
    loopPos_ = 0.0;
    completedLoops_ = loopIndex_;
    elapsed_ = loopIndex_ * duration_;
    if (!Fire(onStepComplete_, epoch)) return;
    BeginLoop(loopIndex_);
    if (!Unchanged(epoch)) return;
  }

  const double from = loopPos_;
  loopPos_ = pos;
  elapsed_ = target;
  if (!finishing) {
    complete_ = false;
    completedLoops_ = loopIndex_;
  }
  Render(loopIndex_, from, pos);
  if (!Unchanged(epoch)) return;
  if (!Fire(onUpdate_, epoch)) return;
  if (!finishing || wasComplete) return;

  // Set before the handlers, so Kill(true) called from one of them does not complete the tween
  // again.
  complete_ = true;
  completedLoops_ = loopIndex_ + 1;
  if (!Fire(onStepComplete_, epoch)) return;
  if (!Fire(onComplete_, epoch)) return;
  if (autoKill_ && !nested_) Die(true);
}

void Tween::Die(bool withCallbacks) {
  if (killed_) return;
  TweenPtr keep = weak_from_this().lock();
  // Set first, so a kill from a callback below returns at once and Unchanged fails for updates
  // still on the stack.
  killed_ = true;
  playing_ = false;
  ++epoch_;
  Unlink();
  OnDying(withCallbacks);
  Callbacks onKill = std::move(onKill_);
  // Released first: handlers often capture the tween's owner.
  onStart_.clear();
  onUpdate_.clear();
  onStepComplete_.clear();
  onComplete_.clear();
  onKill_.clear();
  if (withCallbacks && muted_ == 0) {
    for (auto& callback : onKill) callback();
  }
}

void Tween::Unlink() {
  if (linkHook_ != 0) {
    if (Transform* transform = link_.Get()) transform->RemoveDestroyHook(linkHook_);
  }
  linkHook_ = 0;
  link_.Reset();
}

bool Tween::Fire(const Callbacks& callbacks, std::uint64_t epoch) {
  if (muted_ > 0) return Unchanged(epoch);
  // The size is read each turn, so a handler added to this list by another one still runs in the
  // same round.
  for (size_t i = 0; i < callbacks.size(); ++i) {
    // A copy: the handler may add handlers or kill the tween, which clears the list.
    std::function<void()> callback = callbacks[i];
    callback();
    if (!Unchanged(epoch)) return false;
  }
  return Unchanged(epoch);
}

}  // namespace engine
