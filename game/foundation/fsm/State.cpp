/*
 * Limits the overlay and GUI trigger streams to the time a state is active, and fetches those
 * triggers from the component's object, where states on the same object share one trigger of each
 * kind.
 */
#include "game/foundation/fsm/State.h"

#include "engine/core/GameObject.h"
#include "game/foundation/fsm/ObservableTriggerBase.h"

namespace Mirel::AI {

engine::rx::Observable<engine::rx::Unit> State::DebugDrawStream() {
  return StateStream(TriggerStreamExtensions::DebugDrawAsStream(this));
}

engine::rx::Observable<engine::rx::Unit> State::ImmediateGuiStream() {
  return StateStream(TriggerStreamExtensions::ImmediateGuiAsStream(this));
}

// Allows every transition unless a derived state narrows it; StateMachine::Transition asks before
// it looks up the target.
bool State::IsTransitionableTo(std::type_index) const { return true; }

engine::rx::Observable<engine::rx::Unit> TriggerStreamExtensions::DebugDrawAsStream(
    engine::Component* component) {
  // A trigger needs a live object to sit on; the empty stream lets callers subscribe without a
  // check of their own.
  if (!component || component->IsDead()) return engine::rx::Empty<engine::rx::Unit>();
  return component->GetGameObject().GetOrAddComponent<DebugDrawTrigger>().DebugDrawAsStream();
}

engine::rx::Observable<engine::rx::Unit> TriggerStreamExtensions::ImmediateGuiAsStream(
    engine::Component* component) {
  if (!component || component->IsDead()) return engine::rx::Empty<engine::rx::Unit>();
  return component->GetGameObject().GetOrAddComponent<ImmediateGuiTrigger>().ImmediateGuiAsStream();
}

}  // namespace Mirel::AI
