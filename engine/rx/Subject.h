#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/rx/Observable.h"

namespace engine::rx {

// A hot stream that objects fire themselves. Subscribers added while a value is being
// delivered receive from the next value on; a completed subject completes late
// subscribers at once.
template <class T>
class Subject {
 public:
  Subject() : state_(std::make_shared<State>()) {}

  void OnNext(const T& value) const {
    auto state = state_;  // keeps the list alive if a callback replaces this subject
    if (state->completed) return;
    const auto snapshot = state->sinks;
    for (const auto& sink : snapshot) sink->Next(value);
  }

  void OnCompleted() const {
    auto state = state_;
    if (state->completed) return;
    state->completed = true;
    const auto snapshot = std::move(state->sinks);
    state->sinks.clear();
    for (const auto& sink : snapshot) sink->Complete();
  }

  bool HasObservers() const {
    return std::any_of(state_->sinks.begin(), state_->sinks.end(),
                       [](const SinkPtr<T>& s) { return !s->IsStopped(); });
  }
  bool IsCompleted() const { return state_->completed; }

  Observable<T> AsObservable() const {
    std::weak_ptr<State> weak = state_;
    return Observable<T>([weak](const SinkPtr<T>& sink) {
      auto state = weak.lock();
      if (!state || state->completed) {
        sink->Complete();
        return Subscription();
      }
      // Drop stopped sinks now and then so the list does not grow.
      if (state->sinks.size() >= 16 && state->sinks.size() == state->sinks.capacity()) {
        std::erase_if(state->sinks, [](const SinkPtr<T>& s) { return s->IsStopped(); });
      }
      state->sinks.push_back(sink);
      std::weak_ptr<Sink<T>> weakSink = sink;
      return Subscription([weak, weakSink] {
        auto s = weak.lock();
        auto k = weakSink.lock();
        if (!s || !k) return;
        std::erase(s->sinks, k);
      });
    });
  }

  // Lets a subject stand where a stream is expected.
  operator Observable<T>() const { return AsObservable(); }  // NOLINT(google-explicit-constructor)

 private:
  struct State {
    std::vector<SinkPtr<T>> sinks;
    bool completed = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine::rx
