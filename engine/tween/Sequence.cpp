/*
 * Keeps child tweens on one time axis and drives them from the sequence's own progress. The
 * building methods check the edit, then Place files a child by start time and stretches the loop
 * to cover it. During playback Render and PassLoopEnd turn loop positions into sequence times
 * through Timeline, and MoveChildren seeks the children that the step touches. Refused edits are
 * logged and leave the sequence as it was, so a chain of calls can go on.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/math/MathF.h"

namespace engine {
namespace {

// A zero-length child whose completion is the callback.
class CallbackTween final : public Tween {
 public:
  CallbackTween() : Tween(0.0f) {}

 protected:
  void Render(int, double, double) override {}
};

// NaN fails the comparison too and becomes 0.
double NonNegative(float seconds) { return seconds > 0.0f ? seconds : 0.0; }

}  // namespace

Sequence::Sequence() : Tween(0.0f) { SetEase(Ease::Linear); }

bool Sequence::CanEdit(const char* what) const {
  if (!IsActive()) {
    Log::Error(std::string("Sequence::") + what + ": the sequence is killed");
    return false;
  }
  if (HasStarted()) {
    Log::Error(std::string("Sequence::") + what + ": the sequence has already started");
    return false;
  }
  return true;
}

bool Sequence::Accept(Tween& tween, const char* what) {
  if (!CanEdit(what)) return false;
  const char* problem = nullptr;
  if (&tween == this) {
    problem = "a sequence cannot contain itself";
  } else if (!tween.IsActive()) {
    problem = "the tween is killed";
  } else if (tween.IsNested()) {
    problem = "the tween already belongs to a sequence";
  } else if (tween.HasStarted() || tween.Elapsed() > 0.0f) {
    // Place calls shared_from_this, which throws when no shared pointer owns the tween, so
    // ownership is among these checks.
    problem = "the tween has already started on its own";
  } else if (tween.weak_from_this().expired()) {
    problem = "the tween is not held by a TweenPtr";
  }
  if (problem) {
    Log::Error(std::string("Sequence::") + what + ": " + problem + "; not added");
    return false;
  }
  // An item needs a finite end, which an endless tween cannot give.
  if (tween.Loops() < 0) {
    Log::Error(std::string("Sequence::") + what +
               ": endless loops cannot be part of a sequence; playing one loop");
    tween.SetLoops(1, tween.GetLoopType());
  }
  tween.nested_ = true;
  return true;
}

void Sequence::Place(double start, Tween& tween) {
  Item item{start, start + tween.SpanInSequence(), tween.shared_from_this()};
  // upper_bound puts a new item behind those with the same start: 1 goes after both 1s in 0, 1, 1,
  // 3. MoveChildren depends on this order.
  auto at = std::upper_bound(items_.begin(), items_.end(), start,
                             [](double s, const Item& i) { return s < i.start; });
  items_.insert(at, std::move(item));
  lastStart_ = start;
  // The loop only ever grows here: a 1 s tween inserted at 1 leaves a 3 s loop at 3 s.
  SetOneLoopDuration(std::max(OneLoopDuration(), start + tween.SpanInSequence()));
}

Sequence& Sequence::Append(Tween& tween) {
  if (Accept(tween, "Append")) Place(OneLoopDuration(), tween);
  return *this;
}

Sequence& Sequence::Append(const TweenPtr& tween) {
  if (!tween) {
    Log::Error("Sequence::Append: no tween");
    return *this;
  }
  return Append(*tween);
}

Sequence& Sequence::Join(Tween& tween) {
  if (Accept(tween, "Join")) Place(lastStart_, tween);
  return *this;
}

Sequence& Sequence::Join(const TweenPtr& tween) {
  if (!tween) {
    Log::Error("Sequence::Join: no tween");
    return *this;
  }
  return Join(*tween);
}

Sequence& Sequence::Insert(float atTime, Tween& tween) {
  if (Accept(tween, "Insert")) Place(NonNegative(atTime), tween);
  return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenPtr& tween) {
  if (!tween) {
    Log::Error("Sequence::Insert: no tween");
    return *this;
  }
  return Insert(atTime, *tween);
}

Sequence& Sequence::AppendInterval(float seconds) {
  // An interval adds no item. After 2 s of content, an interval of 1 makes the next Append start
  // at 3.
  if (CanEdit("AppendInterval")) SetOneLoopDuration(OneLoopDuration() + NonNegative(seconds));
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (!CanEdit("PrependInterval")) return *this;
  const double shift = NonNegative(seconds);
  // One shift for all items keeps them sorted. lastStart_ moves along, so a later Join still meets
  // the last tween.
  for (Item& item : items_) {
    item.start += shift;
    item.end += shift;
  }
  lastStart_ += shift;
  SetOneLoopDuration(OneLoopDuration() + shift);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  return InsertCallback(static_cast<float>(OneLoopDuration()), std::move(callback));
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  if (!CanEdit("InsertCallback")) return *this;
  auto tween = std::make_shared<CallbackTween>();
  tween->OnComplete(std::move(callback));
  // Set by hand, as this tween does not pass through Accept.
  tween->nested_ = true;
  const double keepLast = lastStart_;
  Place(NonNegative(atTime), *tween);
  lastStart_ = keepLast;  // Join goes with tweens, not callbacks
  return *this;
}

double Sequence::Timeline(int loop, double pos) const {
  const double length = OneLoopDuration();
  if (length <= 0.0) return 0.0;
  const float eased = Progress(loop, pos);
  // The clamp keeps a Back ease from carrying the children beyond either end: progress 1.1 on a 4
  // s loop gives 4 s, not 4.4.
  return length * MathF::Clamp01(eased);
}

void Sequence::MoveChildren(double from, double to) {
  const std::uint64_t epoch = Epoch();
  const bool muted = IsMuted();
  // Copies of the owners: a child's callback may kill this sequence, clearing items_.
  std::vector<Item> items = items_;
  if (to >= from) {
    for (const Item& item : items) {
      // Items are sorted by start, so the ones after this cannot be due either. The epsilon keeps
      // rounding from missing a child that starts right at the target time.
      if (item.start > to + kTimeEpsilon) break;
      if (item.end < from) continue;  // finished before this span
      // Children get their own local time, which may lie past their end: for an item from 1 to 2
      // s, a target of 2.5 gives 1.5.
      item.tween->Seek(to - item.start, muted);
      // A child's callback may have acted on this sequence, and then the rest of the step no
      // longer applies.
      if (!Unchanged(epoch)) return;
    }
  } else {
    // Going back, later children are undone first, so where two drive the same value the earlier
    // one has the last word.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      // Skips rather than breaks, because the order is by start and not by end: a long early item
      // can still be running at a time when a short later one has finished.
      if (it->start > from + kTimeEpsilon || it->end < to)
        continue;  // not reached, or stays finished
      it->tween->Seek(to - it->start, muted);
      if (!Unchanged(epoch)) return;
    }
  }
}

void Sequence::Render(int loop, double from, double to) {
  MoveChildren(Timeline(loop, from), Timeline(loop, to));
}

void Sequence::PassLoopEnd(int loop, double from) {
  MoveChildren(Timeline(loop, from), Timeline(loop, OneLoopDuration()));
}

void Sequence::BeginLoop(int /*loop*/) {
  // A yoyo goes on from where its children stand; the other loop types play forward again and need
  // them back at the start.
  if (GetLoopType() != LoopType::Yoyo) RewindContent();
}

void Sequence::RewindContent() {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) it->tween->ResetToStart();
}

void Sequence::OnDying(bool withCallbacks) {
  // Taken out of items_ first, so a callback that reaches this sequence finds no children, while
  // the local list keeps the tweens alive until the loop is done.
  std::vector<Item> items = std::move(items_);
  items_.clear();
  for (const Item& item : items) item.tween->Die(withCallbacks);
}

}  // namespace engine
