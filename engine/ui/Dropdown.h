#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/Selectable.h"

namespace engine {

class TextGraphic;

// A drop-down selector: a list of option texts and the index of the chosen one. A click
// opens the list (or closes it again); the open list hangs below the control, one
// control height per option, above everything else (see EventSystem), and picking an
// option chooses it and closes the list. The caption text, if set, shows the chosen
// option. How the list looks is the renderer's business.
class Dropdown final : public Selectable {
 public:
  Ref<TextGraphic> captionText;

  const std::vector<std::string>& Options() const { return options_; }
  // The value is kept within the new options (announced if that changes it).
  void SetOptions(std::vector<std::string> options);
  void AddOptions(const std::vector<std::string>& options);
  void ClearOptions();

  int Value() const { return value_; }
  // Clamped to the options (0 without any); a change is announced.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  rx::Observable<int> OnValueChangedAsObservable() const { return onValueChanged_; }

  bool IsExpanded() const { return expanded_; }
  // Opens the list (closing any other open one); not while it cannot be used.
  void Show();
  void Hide();
  // Chooses the option and closes the list; an index outside the options only closes it.
  void SelectOption(int index);

  // The option's row of the open list, in the control's local space.
  Rect OptionRect(int index) const;
  // The option whose row of the open list lies under the screen point, else -1.
  int OptionIndexAt(Vector2 screenPoint) const;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  std::string TypeName() const override { return "Dropdown"; }
  static void Describe(ComponentType<Dropdown>& type);

 protected:
  void OnPointerClick(const PointerEventData& event) override;

 private:
  int Clamp(int value) const;
  void RefreshCaption();
  void ApplyValue(int value, bool notify);

  std::vector<std::string> options_;
  int value_ = 0;
  bool expanded_ = false;
  rx::Subject<int> onValueChanged_;
};

}  // namespace engine
