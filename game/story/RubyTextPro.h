#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/RichText.h"
#include "game/story/RubyTextBase.h"

namespace game {

// Ruby for the rich-text component on the same object, which may carry tags and type
// its text out. Each reading ("UIRuby" in its rich form, "UIRubyPro") sits centred over
// its base characters at 46.7 % of the text's size; all rubies of a line share the
// height of the line's first one. A ruby shows only once its first base character does.
class RubyTextPro : public RubyTextBase {
 public:
  static constexpr const char* kRubyAsset = "UIRubyPro";

  // Shows the text at once; its rubies are asked for a frame later, once the text has
  // been laid out.
  void Restructur(const std::string& text) override;
  // Asks for the rubies of a marked-up text without tags.
  void CreateRubyData(const std::string& txt1);

  engine::RichText* TextUI() const { return textUI.Get(); }
  // The height rubies of a line sit at, once one has arrived there.
  std::optional<float> LineHeightOf(int line) const;

  void Awake() override;
  void LateUpdate() override;
  std::string TypeName() const override { return "RubyTextPro"; }
  static void Describe(engine::ComponentType<RubyTextPro>&) {}

 protected:
  void LayOutRuby(const RubyGroup& group, engine::GameObject& ruby) override;

  engine::Ref<engine::RichText> textUI;
  std::map<int, float> linePosY;

 private:
  std::optional<std::string> pendingRubies_;  // the text without tags, for next frame
  std::int64_t pendingFrame_ = 0;
};

}  // namespace game
