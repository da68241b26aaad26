#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/Text.h"
#include "game/story/RubyTextBase.h"

namespace game {

// Ruby for the basic UI text on the same object: each reading ("UIRuby") sits centred
// over its base characters, 0.9 font sizes above their middle, at 67 % of the text's
// size, and follows the text whenever it is laid out again.
class RubyText : public RubyTextBase {
 public:
  static constexpr const char* kRubyAsset = "UIRuby";

  void Restructur(const std::string& text) override;
  // Asks for the rubies of a marked-up text; returns the text without markup.
  std::string CreateRubyData(const std::string& txt1);

  engine::Text* TextUI() const { return textUI.Get(); }

  void Awake() override;
  void LateUpdate() override;
  std::string TypeName() const override { return "RubyText"; }
  static void Describe(engine::ComponentType<RubyText>&) {}

 protected:
  void LayOutRuby(const RubyGroup& group, engine::GameObject& ruby) override;

  engine::Ref<engine::Text> textUI;

 private:
  // Puts every ruby whose base is laid out over it; the others stay where they are.
  void PlaceRubies();

  bool placementDirty_ = false;
  int placedLayout_ = -1;
};

}  // namespace game
