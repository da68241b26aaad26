#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

namespace Mirel::AI {

// A component that turns one engine callback into a unit-event stream. The subject is
// made on first use and completed when the component goes away.
class ObservableTriggerBase : public engine::Component {
 public:
  void OnDestroy() override {
    if (subject_) subject_->OnCompleted();
  }

 protected:
  engine::rx::Observable<engine::rx::Unit> AsStream() {
    if (!subject_) subject_.emplace();
    return subject_->AsObservable();
  }
  void Fire() {
    if (subject_) subject_->OnNext(engine::rx::Unit{});
  }

 private:
  std::optional<engine::rx::Subject<engine::rx::Unit>> subject_;
};

// The editor-overlay drawing callback; the desktop program calls OnDebugDraw for every
// live trigger when it draws its developer overlay.
class DebugDrawTrigger : public ObservableTriggerBase {
 public:
  engine::rx::Observable<engine::rx::Unit> DebugDrawAsStream() { return AsStream(); }
  void OnDebugDraw() { Fire(); }
  std::string TypeName() const override { return "DebugDrawTrigger"; }
};

// The immediate-mode GUI callback, called by the program once per drawn frame.
class ImmediateGuiTrigger : public ObservableTriggerBase {
 public:
  engine::rx::Observable<engine::rx::Unit> ImmediateGuiAsStream() { return AsStream(); }
  void OnImmediateGui() { Fire(); }
  std::string TypeName() const override { return "ImmediateGuiTrigger"; }
};

// Streams of the trigger components of a component's object, adding the trigger when
// missing; an empty stream when the component is gone.
struct TriggerStreamExtensions {
  static engine::rx::Observable<engine::rx::Unit> DebugDrawAsStream(engine::Component* component);
  static engine::rx::Observable<engine::rx::Unit> ImmediateGuiAsStream(engine::Component* component);
};

}  // namespace Mirel::AI
