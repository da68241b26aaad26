/*
 * Walks a chain of cars linked by front and back slots, in which neighbouring cars need not face
 * the same way. The first MoveNext runs out to one end, and later calls step back across the
 * chain, using the previous car to tell which slot leads onward.
 */
#include "game/trains/TrainEnumerator.h"

#include "game/trains/Train.h"

namespace game {
namespace {

// The step after `car`, coming from `previous`: its front neighbour unless that is where
// the walk came from, then its back neighbour.
Train* StepFrom(const Train& car, const Train* previous) {
  // With a live previous car, an empty front slot gives null and ends the walk.
  Train* front = car.FrontTrain();
  return front != previous ? front : car.BackTrain();
}

}  // namespace

TrainEnumerator::TrainEnumerator(Train& start, bool throughFront)
    : start_(start), throughFront_(throughFront) {}

Train* TrainEnumerator::Finish() {
  phase_ = Phase::Done;
  current_.Reset();
  previous_.Reset();
  return nullptr;
}

bool TrainEnumerator::MoveNext() {
  switch (phase_) {
    case Phase::NotStarted: {
      Train* start = start_.Get();
      if (!start) return Finish() != nullptr;
      // Out to the end reached through the chosen side.
      Train* previous = nullptr;
      Train* car = start;
      Train* next = throughFront_ ? car->FrontTrain() : car->BackTrain();
      // A ring of links stops on meeting the start car again.
      while (next && next != start && ++steps_ < kMaxSteps) {
        previous = car;
        car = next;
        next = StepFrom(*car, previous);
      }
      current_ = engine::Ref<Train>(car);
      previous_.Reset();
      atEnd_ = true;
      phase_ = Phase::Walking;
      steps_ = 0;
      return true;
    }
    case Phase::Walking: {
      Train* car = current_.Get();
      if (!car || ++steps_ >= kMaxSteps) return Finish() != nullptr;
      Train* next = nullptr;
      // The end car's one neighbour may sit in either slot. For A-B-C started at B, with A in B's
      // front slot, a walk through the front yields A, B, C.
      if (atEnd_) {
        next = car->FrontTrain() ? car->FrontTrain() : car->BackTrain();
      } else {
        next = StepFrom(*car, previous_.Get());
      }
      if (!next) return Finish() != nullptr;
      atEnd_ = false;
      previous_ = engine::Ref<Train>(car);
      current_ = engine::Ref<Train>(next);
      return true;
    }
    case Phase::Done:
      return false;
  }
  return false;
}

std::vector<Train*> TrainEnumerator::Rest() {
  std::vector<Train*> cars;
  while (MoveNext()) cars.push_back(Current());
  return cars;
}

}  // namespace game
