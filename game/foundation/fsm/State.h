#pragma once

#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/rx/FrameStreams.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

namespace Mirel::AI {

class StateMachine;

// One state of a state machine: a component on the machine's object whose behaviour is
// written as subscriptions to streams that are live only while it is current.
class State : public engine::Component {
 public:
  using Unit = engine::rx::Unit;

  StateMachine* GetStateMachine() const { return stateMachine_.Get(); }
  void SetStateMachine(StateMachine* machine) { stateMachine_ = engine::Ref<StateMachine>(machine); }

  engine::rx::Observable<Unit> SetupStream() const { return _setup.AsObservable(); }
  engine::rx::Observable<Unit> BeginStream() const { return _begin.AsObservable(); }
  engine::rx::Observable<Unit> EndStream() const { return _end.AsObservable(); }

  engine::rx::Observable<Unit> FrameStream() { return StateStream(engine::rx::EveryUpdate(*this)); }
  engine::rx::Observable<Unit> PhysicsStepStream() {
    return StateStream(engine::rx::EveryFixedUpdate(*this));
  }
  engine::rx::Observable<Unit> LateStepStream() {
    return StateStream(engine::rx::EveryLateUpdate(*this));
  }
  engine::rx::Observable<Unit> DebugDrawStream();
  engine::rx::Observable<Unit> ImmediateGuiStream();

  // Every time this state begins, subscribes to the source and forwards its values until
  // the state ends; subscribers of one activation share one upstream subscription.
  template <class T>
  engine::rx::Observable<T> StateStream(engine::rx::Observable<T> source) const {
    auto begin = _begin.AsObservable();
    auto end = _end.AsObservable();
    return engine::rx::Observable<T>([begin, end, source](const engine::rx::SinkPtr<T>& down) {
             auto active = std::make_shared<engine::rx::Subscription>();
             auto outer = begin.Subscribe([down, end, source, active](const Unit&) {
               active->Dispose();
               *active = source.TakeUntil(end).Subscribe([down](const T& v) { down->Next(v); });
             });
             return engine::rx::Subscription([outer, active]() mutable {
               outer.Dispose();
               active->Dispose();
             });
           })
        .Share();
  }

  void StateSetup() { _setup.OnNext(Unit{}); }
  void StateBegin() { _begin.OnNext(Unit{}); }
  void StateEnd() { _end.OnNext(Unit{}); }

  template <class T>
  void Transition();

  // Whether a transition to the given state type is allowed from this state.
  virtual bool IsTransitionableTo(std::type_index nextType) const;

 protected:
  engine::rx::Subject<Unit> _setup;
  engine::rx::Subject<Unit> _begin;
  engine::rx::Subject<Unit> _end;

 private:
  engine::Ref<StateMachine> stateMachine_;
};

}  // namespace Mirel::AI

#include "game/foundation/fsm/StateMachine.h"

namespace Mirel::AI {

template <class T>
void State::Transition() {
  if (StateMachine* machine = GetStateMachine()) machine->template Transition<T>();
}

}  // namespace Mirel::AI
