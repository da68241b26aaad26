#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/SceneCall.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A push button: announces a finger landing on it (press), lifting from it (release)
// and lifting over it again (click), each only while it is interactable. The streams
// complete when the button is destroyed. Scene data may also name methods to call on a
// click ("onClick": [{"ref": "Window/Bot", "component": "BotAnimationControl", "method":
// "Open"}]); they run after the stream's subscribers, skipping targets that are gone.
class Button final : public Selectable {
 public:
  rx::Observable<rx::Unit> OnClickAsObservable() const { return onClick_; }
  rx::Observable<PointerEventData> OnPressAsObservable() const { return onPress_; }
  rx::Observable<PointerEventData> OnReleaseAsObservable() const { return onRelease_; }

  void OnDestroy() override;

  std::string TypeName() const override { return "Button"; }
  static void Describe(ComponentType<Button>& type);

 protected:
  void OnPointerDown(const PointerEventData& event) override { onPress_.OnNext(event); }
  void OnPointerUp(const PointerEventData& event) override { onRelease_.OnNext(event); }
  void OnPointerClick(const PointerEventData& event) override;

 private:
  rx::Subject<rx::Unit> onClick_;
  rx::Subject<PointerEventData> onPress_;
  rx::Subject<PointerEventData> onRelease_;
  std::vector<SceneCall> clickCalls_;
};

}  // namespace engine
