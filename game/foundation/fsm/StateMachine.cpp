/*
 * Keeps one current state and at most one pending successor. Awake registers the states found on
 * the object, and Transition only notes the requested type. The late-update subscription made by
 * StartFSM is what calls Switch, so a request made before the start stays pending until then.
 */
#include "game/foundation/fsm/StateMachine.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/FrameStreams.h"
#include "game/foundation/fsm/State.h"

namespace Mirel::AI {

void StateMachine::Awake() {
  for (State* state : GetGameObject().GetComponents<State>()) Register(*state);
}

void StateMachine::Start() {
  if (AutoStart) StartFSM();
}

void StateMachine::Register(State& state) {
  const std::type_index type(typeid(state));
  // An entry whose state is gone does not count, so a new state of that type can take its place.
  if (auto it = _stateMap.find(type); it != _stateMap.end() && it->second) {
    if (it->second.Get() == &state) return;
    engine::Log::Error("StateMachine on \"" + GetGameObject().Name() + "\": a second state of type " +
                       state.TypeName() + " cannot be registered");
    return;
  }
  _stateMap[type] = engine::Ref<State>(state);
  state.SetStateMachine(this);
  if (!_currentState) _currentState = engine::Ref<State>(state);
}

void StateMachine::SetFirstState(State& firstState) { _currentState = engine::Ref<State>(firstState); }

void StateMachine::StartFSM() {
  if (started_) return;
  State* current = _currentState.Get();
  if (!current) {
    engine::Log::Error("Plese assign Current State via Hierachy or call SetFirstState");
    return;
  }
  // Set before StateBegin so that a StartFSM call from a begin subscriber returns at once instead
  // of beginning the state again.
  started_ = true;
  current->StateBegin();
  engine::rx::EveryLateUpdate(*this).Subscribe([this] {
    if (_nextState) Switch();
  });
}

State* StateMachine::GetState(std::type_index type) const {
  auto it = _stateMap.find(type);
  return it == _stateMap.end() ? nullptr : it->second.Get();
}

void StateMachine::Transition(std::type_index next) {
  State* current = _currentState.Get();
  // A pending target is asked in place of the current state: with A current and B pending, a
  // request for C needs B's consent, and so does going back to A.
  State* from = _nextState ? GetState(*_nextState) : current;
  if (!from || !from->IsTransitionableTo(next)) return;
  if (current && std::type_index(typeid(*current)) == next) {
    // Asking for the current state cancels a pending transition.
    _nextState.reset();
    return;
  }
  State* target = GetState(next);
  if (!target) {
    engine::Log::Error("StateMachine on \"" + GetGameObject().Name() + "\": no state of type " +
                       std::string(next.name()) + " is registered");
    return;
  }
  _nextState = next;
  // Setup fires at the request, ahead of the late step that begins the state, so a target replaced
  // or cancelled before then has had a setup without a begin.
  target->StateSetup();
}

void StateMachine::Switch() {
  State* next = GetState(*_nextState);
  if (State* current = _currentState.Get()) current->StateEnd();
  _currentState = engine::Ref<State>(next);
  if (next) next->StateBegin();
  onChangedStateSubject.OnNext(next);
  _nextState.reset();
}

}  // namespace Mirel::AI
