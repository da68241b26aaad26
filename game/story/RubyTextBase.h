#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/TextGraphic.h"
#include "game/story/RubyData.h"
#include "game/story/RubyMarkup.h"

namespace game {

// What the two ruby components share: the rubies of the current text, asked for one per
// group from the resource loader and owned here. A ruby that arrives after its text was
// replaced, or after this component is gone, is destroyed on arrival.
class RubyTextBase : public engine::Component {
 public:
  // Shows a marked-up text and lays out its rubies, removing those of the text before.
  virtual void Restructur(const std::string& text) = 0;

  const std::vector<RubyData>& Rubies() const { return rubyData; }

  void OnDestroy() override { ClearRubies(); }

 protected:
  // Destroys every ruby now (they vanish at once) and forgets rubies still on their way.
  void ClearRubies();
  // Parses the markup and asks for one `assetId` object per group; each arrives in
  // LayOutRuby. Returns the text without markup.
  std::string RequestRubies(std::string_view marked, const char* assetId);
  virtual void LayOutRuby(const RubyGroup& group, engine::GameObject& ruby) = 0;
  // Makes the ruby a child of this object, keeping its local placement, showing the
  // reading at `fontSize` in the colour of its first base character.
  void AttachRuby(const RubyGroup& group, engine::GameObject& ruby, int fontSize,
                  const engine::TextGraphic& base);

  // The text component of kind T on this object; logged when there is none.
  template <class T>
  engine::Ref<T> OwnText(const char* kind) const {
    if (T* own = GetGameObject().GetComponent<T>()) return engine::Ref<T>(*own);
    engine::Log::Error(TypeName() + ": \"" + GetGameObject().Name() + "\" has no " + kind);
    return {};
  }

  // The text-id variants' first frame: once the text table is ready, shows the table
  // text of the id the text object holds.
  void ShowTableText(engine::TextGraphic& base);

  std::vector<RubyData> rubyData;

 private:
  static engine::Routine WaitForTable(RubyTextBase* self, engine::Ref<engine::TextGraphic> base);

  int generation_ = 0;
};

}  // namespace game
