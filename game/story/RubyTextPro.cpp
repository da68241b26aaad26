/*
 * Shows a text whose characters can appear gradually, with readings that keep pace. Restructur
 * sets the text and stores a copy without tags; LateUpdate in a later frame requests the rubies
 * from that copy, LayOutRuby places each one on arrival, and every LateUpdate with a text switches
 * them by the visible count.
 */
#include "game/story/RubyTextPro.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

void RubyTextPro::Awake() { textUI = OwnText<engine::RichText>("RichText"); }

void RubyTextPro::Restructur(const std::string& text) {
  ClearRubies();
  // These heights belong to the old text's lines and would misplace the new rubies.
  linePosY.clear();
  // Groups become their base; tags stay for the text component to read.
  if (textUI) textUI->SetText(ParseRubyMarkup(text).text);
  pendingRubies_ = WithoutTags(text);
  pendingFrame_ = GetWorld().GetTime().frameCount;
}

void RubyTextPro::CreateRubyData(const std::string& txt1) { RequestRubies(txt1, kRubyAsset); }

std::optional<float> RubyTextPro::LineHeightOf(int line) const {
  const auto found = linePosY.find(line);
  if (found == linePosY.end()) return std::nullopt;
  return found->second;
}

void RubyTextPro::LayOutRuby(const RubyGroup& group, engine::GameObject& ruby) {
  if (!textUI) return;
  const float baseSize = textUI->FontSize();
  // Rounded down: a size of 40 gives 18.68, so 18.
  const int rubySize = static_cast<int>(std::floor(baseSize * 0.467f));
  AttachRuby(group, ruby, rubySize, *textUI);
  const auto& characters = textUI->Characters();
  const int count = static_cast<int>(characters.size());
  if (group.first < 0 || group.last >= count) {
    ruby.SetActive(false);  // its base is not in the text as laid out
    return;
  }
  const engine::TextCharacterInfo& first = characters[static_cast<std::size_t>(group.first)];
  const engine::TextCharacterInfo& last = characters[static_cast<std::size_t>(group.last)];
  // The first ruby to arrive on a line sets its height, whether or not it is the leftmost.
  auto line = linePosY.find(first.lineNumber);
  if (line == linePosY.end()) {
    // The lift above the middle is 0.5 of the base size plus 0.6 of the ruby size: for 40 and 18
    // that is 20 + 10.8 = 30.8.
    const float y = (first.topLeft.y + last.bottomLeft.y) / 2.0f + baseSize * 0.5f +
                    static_cast<float>(rubySize) * 0.6f;
    line = linePosY.emplace(first.lineNumber, y).first;
  }
  ruby.GetTransform().SetLocalPosition(
      {(first.topLeft.x + last.topRight.x) / 2.0f, line->second, 0.0f});
  const int visible = std::min(textUI->VisibleCharacterCount(), count);
  ruby.SetActive(group.first < visible);
}

void RubyTextPro::LateUpdate() {
  if (!textUI) return;
  // A second Restructur before this point replaces the waiting text, so only the newest is
  // requested.
  if (pendingRubies_ && GetWorld().GetTime().frameCount > pendingFrame_) {
    const std::string text = std::move(*pendingRubies_);
    pendingRubies_.reset();
    CreateRubyData(text);
  }
  const int visible = std::min(textUI->VisibleCharacterCount(), textUI->CharacterCount());
  for (const RubyData& data : rubyData) {
    if (engine::GameObject* ruby = data.ruby.Get()) {
      // A ruby over characters 3 to 5 appears once four characters are visible.
      ruby->SetActive(data.num1 < visible && data.num2 < textUI->CharacterCount());
    }
  }
}

}  // namespace game
