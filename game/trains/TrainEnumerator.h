#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "engine/core/Ref.h"

namespace game {

class Train;

// A walk over the cars of one chain, from one end to the other. It is lazy: the end is
// looked for on the first MoveNext, and every later step reads the links of the car it
// stands on at that moment, so a coupling made during the walk is followed (a car coupled
// to the walk's current car can come next).
class TrainEnumerator {
 public:
  TrainEnumerator() = default;
  // throughFront: look for the starting end through the start car's front slot.
  TrainEnumerator(Train& start, bool throughFront);

  // Steps to the next car; false once the chain (or a destroyed car) ends the walk.
  bool MoveNext();
  // The car the walk stands on; null before the first MoveNext and after the end.
  Train* Current() const { return current_.Get(); }

  // The rest of the walk, from the next car on.
  std::vector<Train*> Rest();

  // Range-for over the rest of the walk (each step is a MoveNext).
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Train*;
    using difference_type = std::ptrdiff_t;
    using pointer = Train**;
    using reference = Train*;

    Iterator() = default;
    explicit Iterator(TrainEnumerator& walk) : walk_(&walk) { Advance(); }
    Train* operator*() const { return walk_->Current(); }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    void operator++(int) { Advance(); }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.walk_ == b.walk_; }

   private:
    void Advance() {
      if (walk_ && !walk_->MoveNext()) walk_ = nullptr;
    }
    TrainEnumerator* walk_ = nullptr;
  };
  Iterator begin() { return Iterator(*this); }
  Iterator end() { return Iterator(); }

 private:
  enum class Phase { NotStarted, Walking, Done };
  // Chains are open lines; this only stops a walk on broken links from running for ever.
  static constexpr int kMaxSteps = 100000;

  Train* Finish();

  engine::Ref<Train> start_;
  engine::Ref<Train> current_;
  engine::Ref<Train> previous_;
  bool throughFront_ = true;
  bool atEnd_ = false;  // standing on the first car yielded
  Phase phase_ = Phase::NotStarted;
  int steps_ = 0;
};

}  // namespace game
