#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/rx/Subscription.h"
#include "engine/rx/Unit.h"

namespace engine {
class Component;
}

namespace engine::rx {

// The receiving end of one subscription. Once completed or disposed it delivers
// nothing more.
template <class T>
class Sink {
 public:
  Sink(std::function<void(const T&)> onNext, std::function<void()> onCompleted)
      : onNext_(std::move(onNext)), onCompleted_(std::move(onCompleted)) {}

  void Next(const T& value) {
    if (!stopped_ && onNext_) onNext_(value);
  }
  void Complete() {
    if (stopped_) return;
    stopped_ = true;
    if (onCompleted_) {
      auto f = std::move(onCompleted_);
      onCompleted_ = nullptr;
      f();
    }
  }
  void Stop() { stopped_ = true; }
  bool IsStopped() const { return stopped_; }

 private:
  std::function<void(const T&)> onNext_;
  std::function<void()> onCompleted_;
  bool stopped_ = false;
};

template <class T>
using SinkPtr = std::shared_ptr<Sink<T>>;

// A push stream of values. Cold: each Subscribe runs the source's subscribe function.
// There is no error channel: bad data is handled where it is read.
template <class T>
class Observable {
 public:
  using ValueType = T;
  using SubscribeFn = std::function<Subscription(const SinkPtr<T>&)>;

  Observable() : subscribe_([](const SinkPtr<T>&) { return Subscription(); }) {}
  explicit Observable(SubscribeFn subscribe) : subscribe_(std::move(subscribe)) {}

  Subscription Subscribe(std::function<void(const T&)> onNext,
                         std::function<void()> onCompleted = {}) const {
    auto sink = std::make_shared<Sink<T>>(std::move(onNext), std::move(onCompleted));
    return SubscribeSink(sink);
  }

  // For streams whose values do not matter (unit events): a callback without arguments.
  template <class F>
    requires(std::is_invocable_v<F> && !std::is_invocable_v<F, const T&>)
  Subscription Subscribe(F onNext, std::function<void()> onCompleted = {}) const {
    return Subscribe([f = std::move(onNext)](const T&) mutable { f(); }, std::move(onCompleted));
  }

  Subscription SubscribeSink(const SinkPtr<T>& sink) const {
    Subscription upstream = subscribe_(sink);
    if (sink->IsStopped()) {
      upstream.Dispose();
      return Subscription();
    }
    // The source keeps the sink alive, never the handle: dropping a handle does not end
    // a subscription, and handles never form cycles with what they observe.
    std::weak_ptr<Sink<T>> weak = sink;
    return Subscription([weak, upstream]() mutable {
      if (auto live = weak.lock()) live->Stop();
      upstream.Dispose();
    });
  }

  // --- operators

  Observable<T> Where(std::function<bool(const T&)> predicate) const {
    auto source = *this;
    return Observable<T>([source, predicate](const SinkPtr<T>& down) {
      return source.Subscribe([down, predicate](const T& v) { if (predicate(v)) down->Next(v); },
                              [down] { down->Complete(); });
    });
  }

  template <class F, class U = std::decay_t<std::invoke_result_t<F, const T&>>>
  Observable<U> Select(F selector) const {
    auto source = *this;
    return Observable<U>([source, selector](const SinkPtr<U>& down) {
      return source.Subscribe([down, selector](const T& v) { down->Next(selector(v)); },
                              [down] { down->Complete(); });
    });
  }

  Observable<Unit> AsUnit() const {
    return Select([](const T&) { return Unit{}; });
  }

  // Side effect per value, passing values on.
  Observable<T> Do(std::function<void(const T&)> action) const {
    auto source = *this;
    return Observable<T>([source, action](const SinkPtr<T>& down) {
      return source.Subscribe([down, action](const T& v) { action(v); down->Next(v); },
                              [down] { down->Complete(); });
    });
  }

  // The first n values, then completion; the source is released at once.
  Observable<T> Take(int count) const {
    auto source = *this;
    return Observable<T>([source, count](const SinkPtr<T>& down) {
      if (count <= 0) {
        down->Complete();
        return Subscription();
      }
      auto remaining = std::make_shared<int>(count);
      auto upstream = std::make_shared<Subscription>();
      *upstream = source.Subscribe(
          [down, remaining, upstream](const T& v) {
            if (*remaining <= 0) return;
            --*remaining;
            down->Next(v);
            if (*remaining == 0) {
              down->Complete();
              upstream->Dispose();
            }
          },
          [down] { down->Complete(); });
      if (*remaining == 0) upstream->Dispose();
      return Subscription([upstream] { upstream->Dispose(); });
    });
  }

  Observable<T> First() const { return Take(1); }
  Observable<T> First(std::function<bool(const T&)> predicate) const {
    return Where(std::move(predicate)).Take(1);
  }

  Observable<T> Skip(int count) const {
    auto source = *this;
    return Observable<T>([source, count](const SinkPtr<T>& down) {
      auto seen = std::make_shared<int>(0);
      return source.Subscribe(
          [down, seen, count](const T& v) {
            if (*seen < count) {
              ++*seen;
              return;
            }
            down->Next(v);
          },
          [down] { down->Complete(); });
    });
  }

  Observable<T> TakeWhile(std::function<bool(const T&)> predicate) const {
    auto source = *this;
    return Observable<T>([source, predicate](const SinkPtr<T>& down) {
      auto upstream = std::make_shared<Subscription>();
      *upstream = source.Subscribe(
          [down, predicate, upstream](const T& v) {
            if (predicate(v)) {
              down->Next(v);
            } else {
              down->Complete();
              upstream->Dispose();
            }
          },
          [down] { down->Complete(); });
      if (down->IsStopped()) upstream->Dispose();
      return Subscription([upstream] { upstream->Dispose(); });
    });
  }

  // Values until the trigger's first value; then completion. The trigger completing
  // on its own does not end the stream.
  template <class U>
  Observable<T> TakeUntil(const Observable<U>& trigger) const {
    auto source = *this;
    return Observable<T>([source, trigger](const SinkPtr<T>& down) {
      auto subs = std::make_shared<CompositeSubscription>();
      subs->Add(trigger.Subscribe([down, subs](const U&) {
        down->Complete();
        subs->Dispose();
      }));
      if (down->IsStopped()) return Subscription();
      subs->Add(source.Subscribe([down](const T& v) { down->Next(v); },
                                 [down, subs] {
                                   down->Complete();
                                   subs->Dispose();
                                 }));
      return Subscription([subs] { subs->Dispose(); });
    });
  }

  // Values until the component is destroyed; then completion.
  Observable<T> TakeUntilDestroy(Component& component) const;

  // Lists of `count` values, a new list starting every `skip` values (sliding when
  // skip < count). Lists still filling when the source completes are delivered then.
  Observable<std::vector<T>> Buffer(int count, int skip) const {
    auto source = *this;
    return Observable<std::vector<T>>([source, count, skip](const SinkPtr<std::vector<T>>& down) {
      struct State {
        std::deque<std::vector<T>> open;
        long long index = 0;
      };
      auto state = std::make_shared<State>();
      return source.Subscribe(
          [down, state, count, skip](const T& v) {
            if (state->index % skip == 0) state->open.emplace_back();
            ++state->index;
            for (auto& list : state->open) list.push_back(v);
            while (!state->open.empty() && static_cast<int>(state->open.front().size()) >= count) {
              std::vector<T> full = std::move(state->open.front());
              state->open.pop_front();
              down->Next(full);
            }
          },
          [down, state] {
            for (auto& list : state->open) {
              if (!list.empty()) down->Next(list);
            }
            state->open.clear();
            down->Complete();
          });
    });
  }
  Observable<std::vector<T>> Buffer(int count) const { return Buffer(count, count); }

  // Pairs of consecutive values (previous, current).
  Observable<std::pair<T, T>> Pairwise() const {
    auto source = *this;
    return Observable<std::pair<T, T>>([source](const SinkPtr<std::pair<T, T>>& down) {
      auto previous = std::make_shared<std::unique_ptr<T>>();
      return source.Subscribe(
          [down, previous](const T& v) {
            if (*previous) down->Next(std::make_pair(**previous, v));
            *previous = std::make_unique<T>(v);
          },
          [down] { down->Complete(); });
    });
  }

  Observable<T> DistinctUntilChanged() const {
    auto source = *this;
    return Observable<T>([source](const SinkPtr<T>& down) {
      auto last = std::make_shared<std::unique_ptr<T>>();
      return source.Subscribe(
          [down, last](const T& v) {
            if (*last && **last == v) return;
            *last = std::make_unique<T>(v);
            down->Next(v);
          },
          [down] { down->Complete(); });
    });
  }

  // Runs the action when the stream completes (not when it is disposed).
  Observable<T> DoOnCompleted(std::function<void()> action) const {
    auto source = *this;
    return Observable<T>([source, action](const SinkPtr<T>& down) {
      return source.Subscribe([down](const T& v) { down->Next(v); },
                              [down, action] {
                                action();
                                down->Complete();
                              });
    });
  }

  // One shared upstream subscription while anyone listens (multicast with reference
  // counting): subscribed on the first subscriber, released with the last.
  Observable<T> Share() const;

 private:
  SubscribeFn subscribe_;
};

// Values of all sources; completes when all have completed.
template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources) {
  return Observable<T>([sources](const SinkPtr<T>& down) {
    auto subs = std::make_shared<CompositeSubscription>();
    auto live = std::make_shared<size_t>(sources.size());
    if (sources.empty()) down->Complete();
    for (const auto& s : sources) {
      subs->Add(s.Subscribe([down](const T& v) { down->Next(v); },
                            [down, live] {
                              if (--*live == 0) down->Complete();
                            }));
    }
    return Subscription([subs] { subs->Dispose(); });
  });
}

template <class T>
Observable<T> Merge(const Observable<T>& a, const Observable<T>& b) {
  return Merge<T>(std::vector<Observable<T>>{a, b});
}

// A stream that delivers one value at subscription and completes.
template <class T>
Observable<T> Return(T value) {
  return Observable<T>([value](const SinkPtr<T>& down) {
    down->Next(value);
    down->Complete();
    return Subscription();
  });
}

template <class T>
Observable<T> Empty() {
  return Observable<T>([](const SinkPtr<T>& down) {
    down->Complete();
    return Subscription();
  });
}

template <class T>
Observable<T> Never() {
  return Observable<T>([](const SinkPtr<T>&) { return Subscription(); });
}

}  // namespace engine::rx

#include "engine/rx/Subject.h"

namespace engine::rx {

template <class T>
Observable<T> Observable<T>::Share() const {
  struct Shared {
    Subject<T> subject;
    Subscription upstream;
    int listeners = 0;
  };
  auto source = *this;
  auto shared = std::make_shared<Shared>();
  return Observable<T>([source, shared](const SinkPtr<T>& down) {
    Subscription inner = shared->subject.AsObservable().SubscribeSink(down);
    if (++shared->listeners == 1) {
      // The upstream source keeps the shared state alive while it is subscribed.
      shared->upstream = source.Subscribe([shared](const T& v) { shared->subject.OnNext(v); },
                                          [shared] {
                                            shared->subject.OnCompleted();
                                            shared->subject = Subject<T>();
                                            shared->listeners = 0;
                                          });
    }
    return Subscription([shared, inner]() mutable {
      inner.Dispose();
      if (shared->listeners > 0 && --shared->listeners == 0) {
        auto up = shared->upstream;
        shared->upstream = Subscription();
        up.Dispose();
      }
    });
  });
}

}  // namespace engine::rx
