#pragma once

#include <optional>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

namespace Mirel::AI {

class State;

// A finite-state machine on one scene object, one state component per state type.
// Transitions are requested at any time and carried out in the frame's late step, so a
// state never changes in the middle of another component's per-frame work.
class StateMachine : public engine::Component {
 public:
  bool AutoStart = true;

  State* CurrentState() const { return _currentState.Get(); }
  engine::rx::Observable<State*> OnChangedState() const { return onChangedStateSubject.AsObservable(); }
  bool IsStarted() const { return started_; }

  // Adds a state under its concrete type; the first becomes current unless one is set.
  void Register(State& state);
  void SetFirstState(State& firstState);
  void StartFSM();

  template <class T>
  void Transition() {
    Transition(std::type_index(typeid(T)));
  }
  void Transition(std::type_index next);

  State* GetState(std::type_index type) const;
  template <class T>
  T* GetState() const {
    return static_cast<T*>(GetState(std::type_index(typeid(T))));
  }

  void Awake() override;
  void Start() override;

  std::string TypeName() const override { return "StateMachine"; }

 private:
  void Switch();

  std::unordered_map<std::type_index, engine::Ref<State>> _stateMap;
  engine::Ref<State> _currentState;
  std::optional<std::type_index> _nextState;
  engine::rx::Subject<State*> onChangedStateSubject;
  bool started_ = false;
};

}  // namespace Mirel::AI
