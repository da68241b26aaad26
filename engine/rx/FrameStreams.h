#pragma once

#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"

namespace engine {
class Component;
}

namespace engine::rx {

// The per-frame, late-step and physics-step streams of a component. They deliver while
// the component's object is active and complete when the component is destroyed.
Observable<Unit> EveryUpdate(Component& component);
Observable<Unit> EveryLateUpdate(Component& component);
Observable<Unit> EveryFixedUpdate(Component& component);

// Delivers one value and completes when the component is destroyed (at once if it
// already is).
Observable<Unit> OnDestroyAsObservable(Component& component);

// Timers on the world clock, checked once per frame in the routine step. Timer fires
// once after `seconds`; Interval every `seconds` (at most once per frame).
Observable<Unit> Timer(float seconds);
Observable<long long> Interval(float seconds);
// Fires once after n frames.
Observable<Unit> TimerFrame(int frames);

}  // namespace engine::rx

namespace engine::rx {

template <class T>
Observable<T> Observable<T>::TakeUntilDestroy(Component& component) const {
  return TakeUntil(OnDestroyAsObservable(component));
}

}  // namespace engine::rx
