/*
 * Turns a text id into a voiced line that types itself out. Play looks the text up, sets it
 * without ruby but with no characters visible, then tweens the visible count up to the length of
 * the fully stripped text.
 */
#include "game/story/TypewriterLine.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/story/RubyMarkup.h"
#include "game/story/RubyTextPro.h"
#include "game/story/TextData.h"

namespace game {

std::string TypewriterLine::WithoutRuby(std::string_view text) {
  // The same reading of the markup as the ruby layout's, so each reading sits over the
  // characters it belongs to.
  return ParseRubyMarkup(text).text;
}

std::string TypewriterLine::PlainText(std::string_view text) {
  return WithoutTags(WithoutRuby(text));
}

float TypewriterLine::Seconds(std::string_view plainText) {
  // Counts decoded characters, not bytes: ten kana take 1.3 s, though each is three bytes in
  // UTF-8.
  return static_cast<float>(engine::DecodeUtf8(plainText).size()) * kSecondsPerCharacter;
}

engine::TweenPtr TypewriterLine::Play(const std::string& textId, engine::GameObject& textUI) {
  if (EffectManager* effects = EffectManager::Get()) effects->PlayVoice(textId, kVoiceVolume);
  TextData* table = TextData::Get();
  const std::string text = table ? table->GetText(textId) : textId;
  const std::string plain = PlainText(text);
  SimulationEvents::Emit("story_line", {{"id", textId}, {"text", plain}});

  engine::RichText* rich = textUI.GetComponent<engine::RichText>();
  // Hidden before the new text is set, so the line does not flash up whole.
  if (rich) rich->SetVisibleCharacterCount(0);
  if (RubyTextPro* ruby = textUI.GetComponent<RubyTextPro>()) ruby->Restructur(text);
  // Without a RichText there is nothing to type and the caller gets null, although the voice has
  // been requested and the line logged by then.
  if (!rich) return nullptr;
  rich->SetText(WithoutRuby(text));

  const int length = static_cast<int>(engine::DecodeUtf8(plain).size());
  engine::Ref<engine::RichText> target(*rich);
  engine::TweenPtr typing = engine::tweens::To(
      [target] {
        const engine::RichText* live = target.Get();
        return live ? live->VisibleCharacterCount() : 0;
      },
      [target](int count) {
        if (engine::RichText* live = target.Get()) live->SetVisibleCharacterCount(count);
      },
      length, Seconds(plain));
  typing->SetEase(engine::Ease::Linear).SetLink(textUI);
  return typing;
}

}  // namespace game
