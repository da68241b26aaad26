#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence;
using SequencePtr = std::shared_ptr<Sequence>;

// A timeline of tweens, intervals and callbacks, itself a tween: it can be delayed,
// eased (linear by default), looped (Incremental loops play like Restart), killed and
// completed like any other. Added tweens belong to the sequence from then on: the
// manager no longer advances them, their own controls (Pause, Play, Restart, Goto) are
// refused, and they are not auto-killed when they end, so a yoyo can play them back.
// Each starts (capturing its start value) when the sequence's time reaches it.
// Killing the sequence kills them. Build a sequence before it first updates; later
// additions are refused.
//
// Callbacks fire when the timeline passes them going forward; a yoyo's backward half
// does not fire them again.
class Sequence final : public Tween {
 public:
  Sequence();

  // At the current end.
  Sequence& Append(Tween& tween);
  Sequence& Append(const TweenPtr& tween);
  // At the same time as the tween added last.
  Sequence& Join(Tween& tween);
  Sequence& Join(const TweenPtr& tween);
  Sequence& Insert(float atTime, Tween& tween);
  Sequence& Insert(float atTime, const TweenPtr& tween);
  Sequence& AppendInterval(float seconds);
  // Moves everything added so far later by seconds.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atTime, std::function<void()> callback);

  int ItemCount() const { return static_cast<int>(items_.size()); }

 protected:
  void Render(int loop, double from, double to) override;
  void PassLoopEnd(int loop, double from) override;
  void BeginLoop(int loop) override;
  void RewindContent() override;
  void OnDying(bool withCallbacks) override;

 private:
  struct Item {
    double start = 0.0;
    double end = 0.0;
    TweenPtr tween;
  };

  bool CanEdit(const char* what) const;
  bool Accept(Tween& tween, const char* what);
  void Place(double start, Tween& tween);
  // Sequence time for pos within a loop: eased, and reversed on a yoyo's way back.
  double Timeline(int loop, double pos) const;
  void MoveChildren(double from, double to);

  std::vector<Item> items_;  // by start time, then in the order added
  double lastStart_ = 0.0;
};

}  // namespace engine
