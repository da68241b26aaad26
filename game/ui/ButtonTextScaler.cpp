/*
 * Awake gathers the text graphics under the button's object once, then turns the button's press
 * and release streams into ScaleTexts calls. A label added later is not in that list and keeps its
 * scale.
 */
#include "game/ui/ButtonTextScaler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace game {

void ButtonTextScaler::Awake() {
  engine::Button* own = GetGameObject().GetComponent<engine::Button>();
  if (!own) {
    engine::Log::Error("ButtonTextScaler: \"" + GetGameObject().Name() + "\" has no button");
    return;
  }
  button = engine::Ref<engine::Button>(*own);
  for (engine::TextGraphic* text :
       GetGameObject().GetComponentsInChildren<engine::TextGraphic>(true))
    texts.emplace_back(*text);

  // The handlers hold a reference instead of this and look it up at each event, so an event that
  // outlives the component does nothing.
  engine::Ref<ButtonTextScaler> self(*this);
  own->OnPressAsObservable()
      .Subscribe([self](const engine::PointerEventData&) {
        ButtonTextScaler* live = self.Get();
        if (live && live->button && live->button->IsInteractable()) live->ScaleTexts(kPressedScale);
      })
      .AddTo(*this);
  own->OnReleaseAsObservable()
      .Subscribe([self](const engine::PointerEventData&) {
        ButtonTextScaler* live = self.Get();
        if (live && live->button && live->button->IsInteractable())
          live->ScaleTexts(kReleasedScale);
      })
      .AddTo(*this);
}

void ButtonTextScaler::ScaleTexts(engine::Vector3 scale) {
  for (const auto& text : texts)
    if (text) text->GetTransform().SetLocalScale(scale);
}

}  // namespace game
