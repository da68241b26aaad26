#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

class GameObject;
class Sequence;
class Transform;
class TweenManager;

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

// An animation over time, made by the factories of Tweens.h and advanced by the world's
// TweenManager at the Tweens stage of every frame. A tween plays at once: after its
// delay it starts (capturing its start value and firing OnStart), then every update
// shows the value for its elapsed time and fires OnUpdate; at the end of each loop it
// fires OnStepComplete, at the end of the last one OnComplete, and unless auto-kill is
// off it is then killed (OnKill). Kill() ends it at once. A tween killed before its
// first update never touches its target.
//
// Callbacks add up: each On* call adds one more handler; handlers run in the order
// added. A callback may kill, complete or restart the tween it belongs to (or any
// other); whatever the update was about to do next is then dropped.
//
// A tween on a target (a transform, Tweens.h) or linked to an object (SetLink) is killed
// without completing once that is gone: OnKill fires, OnComplete does not.
//
// Time: the elapsed time excludes the delay; Duration() is one loop times the loops.
// An elapsed time within 1e-5 s of the end counts as the end, so 15 frames of 1/30 s
// finish a 0.5 s tween. A tween of duration 0 completes at its first update.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- settings (take effect from the next update)
  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  // loops < 0 plays forever; 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Plays from the given value to the target's current one.
  Tween& From();
  // Auto-killed tweens (the default) are killed when they complete; others stay and
  // can be restarted.
  Tween& SetAutoKill(bool autoKill);
  // Killed without completing when the object is destroyed.
  Tween& SetLink(GameObject& object);

  Tween& OnStart(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnStepComplete(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);

  // --- queries
  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
  bool IsComplete() const { return complete_; }
  // Seconds played, without the delay; of the current loop only when asked.
  float Elapsed(bool includeLoops = true) const;
  // Infinity for endless loops when loops are included.
  float Duration(bool includeLoops = true) const;
  // 0..1; of the current loop for endless tweens.
  float ElapsedPercentage(bool includeLoops = true) const;
  int CompletedLoops() const { return completedLoops_; }
  int Loops() const { return loops_; }
  float Delay() const { return delay_; }
  Ease GetEase() const { return ease_; }
  LoopType GetLoopType() const { return loopType_; }
  // Part of a sequence, which owns and advances it.
  bool IsNested() const { return nested_; }

  // --- control
  // With complete: jump to the end value and fire OnComplete first.
  void Kill(bool complete = false);
  // Jumps to the end and fires OnComplete; kills when auto-kill is on. An endless tween
  // completes at the end of its current loop.
  void Complete();
  void Pause();
  void Play();
  // Back to the start value (kept from the first start); plays again from the delay.
  void Restart();
  // Jumps to a time (without the delay), firing what is passed on the way forward; a
  // jump back into an earlier loop replays from the start without callbacks.
  void Goto(float time, bool andPlay = false);
  // Pause, Play, Restart and Goto are refused (with a warning) for a tween in a
  // sequence: the sequence's clock drives it.

 protected:
  // Float deltas summed over many frames fall a hair short of round times.
  static constexpr double kTimeEpsilon = 1e-5;

  explicit Tween(float duration);

  // Captures the start value; false when the target is gone (the tween is then killed
  // without completing).
  virtual bool Startup() { return true; }
  virtual bool TargetAlive() const { return true; }
  // Shows the state at pos within loop `loop`; from is where the last render left off
  // within that loop.
  virtual void Render(int loop, double from, double to) = 0;
  // A loop boundary is being crossed forward: finish the loop from `from`.
  virtual void PassLoopEnd(int /*loop*/, double /*from*/) {}
  // A new loop begins at its position 0.
  virtual void BeginLoop(int /*loop*/) {}
  // Back to the start state without callbacks; only called once started.
  virtual void RewindContent() { Render(0, loopPos_, 0.0); }
  virtual void OnDying(bool /*withCallbacks*/) {}

  // Eased 0..1 progress of pos in a loop, yoyo loops reversed.
  float Progress(int loop, double pos) const;
  void SetOneLoopDuration(double seconds) { duration_ = seconds; }
  double OneLoopDuration() const { return duration_; }
  double TotalDuration() const;
  bool HasStarted() const { return started_; }
  bool IsRelative() const { return relative_; }
  bool IsFrom() const { return from_; }
  bool IsMuted() const { return muted_ > 0; }
  std::uint64_t Epoch() const { return epoch_; }
  // Still the same update: not killed and not jumped elsewhere by a callback.
  bool Unchanged(std::uint64_t epoch) const { return !killed_ && epoch_ == epoch; }

 private:
  friend class TweenManager;
  friend class Sequence;

  using Callbacks = std::vector<std::function<void()>>;

  // Manager: one frame's worth of time.
  void Advance(float dt);
  // Sequence: be at `local` seconds of the parent's clock after the insertion point
  // (delay included).
  void Seek(double local, bool muted);
  // Rewinds to the start state and counters, without callbacks.
  void ResetToStart();
  // Total duration of a child as seen by its sequence (delay and loops included).
  double SpanInSequence() const;
  bool BeginPlaying();
  void MoveTo(double target);
  void Die(bool withCallbacks);
  void Unlink();
  // Runs the handlers while the update is unchanged; false when it was interrupted.
  bool Fire(const Callbacks& callbacks, std::uint64_t epoch);

  double duration_ = 0.0;
  double delay_ = 0.0;
  double delayElapsed_ = 0.0;
  double elapsed_ = 0.0;
  int loops_ = 1;
  int loopIndex_ = 0;
  double loopPos_ = 0.0;
  int completedLoops_ = 0;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = kDefaultEase;
  float overshoot_ = kDefaultOvershoot;
  bool relative_ = false;
  bool from_ = false;
  bool autoKill_ = true;
  bool playing_ = true;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool nested_ = false;
  bool completing_ = false;
  int muted_ = 0;
  std::uint64_t epoch_ = 0;

  Ref<Transform> link_;
  std::uint64_t linkHook_ = 0;

  Callbacks onStart_;
  Callbacks onUpdate_;
  Callbacks onStepComplete_;
  Callbacks onComplete_;
  Callbacks onKill_;
};

}  // namespace engine
