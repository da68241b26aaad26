#include "game/story/RubyText.h"

#include "engine/core/Transform.h"

namespace game {
namespace {

// The middle of a character's box, as the middle of its drawn quad.
engine::Vector2 CentreOf(const engine::TextCharacterInfo& c) {
  return (c.bottomLeft + c.topRight) * 0.5f;
}

}  // namespace

void RubyText::Awake() { textUI = OwnText<engine::Text>("Text"); }

void RubyText::Restructur(const std::string& text) {
  ClearRubies();
  if (textUI) textUI->SetText(CreateRubyData(text));
}

std::string RubyText::CreateRubyData(const std::string& txt1) {
  if (!textUI || !textUI->IsRichText()) return RequestRubies(txt1, kRubyAsset);
  // The text keeps its tags; the indices count characters as the text does, without them.
  RequestRubies(WithoutTags(txt1), kRubyAsset);
  return ParseRubyMarkup(txt1).text;
}

void RubyText::LayOutRuby(const RubyGroup& group, engine::GameObject& ruby) {
  if (!textUI) return;
  AttachRuby(group, ruby, static_cast<int>(textUI->FontSize()) * 67 / 100, *textUI);
  placementDirty_ = true;
}

void RubyText::LateUpdate() {
  if (!textUI || rubyData.empty()) return;
  textUI->Layout();  // brings the layout up to date before it is compared
  if (!placementDirty_ && placedLayout_ == textUI->LayoutVersion()) return;
  PlaceRubies();
  placementDirty_ = false;
  placedLayout_ = textUI->LayoutVersion();
}

void RubyText::PlaceRubies() {
  const auto& characters = textUI->Characters();
  const float lift = textUI->FontSize() * 0.9f;
  for (const RubyData& data : rubyData) {
    if (!data.ruby || data.num1 < 0 || data.num2 >= static_cast<int>(characters.size())) continue;
    const engine::Vector2 first = CentreOf(characters[static_cast<std::size_t>(data.num1)]);
    const engine::Vector2 last = CentreOf(characters[static_cast<std::size_t>(data.num2)]);
    data.ruby->GetTransform().SetLocalPosition(
        {(first.x + last.x) / 2.0f, lift + (first.y + last.y) / 2.0f, 0.0f});
  }
}

}  // namespace game
