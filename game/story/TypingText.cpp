/*
 * Works out how long a balloon's text takes to type and builds the blank that holds its place.
 */
#include "game/story/TypingText.h"

#include "engine/tween/TextReveal.h"
#include "engine/ui/Utf8.h"
#include "game/story/RubyMarkup.h"

namespace game {

float TypingSeconds(std::string_view shownText) {
  return static_cast<float>(engine::VisibleLength(shownText, true)) * kTypingInterval;
}

std::string TypingPlaceholder(std::string_view richText) {
  const std::string plain = WithoutTags(richText);
  std::string blank;
  for (char32_t c : engine::DecodeUtf8(plain)) {
    // Only an ASCII space or newline reaches the cast, so it loses nothing.
    blank += (c == U' ' || c == U'\n') ? std::string(1, static_cast<char>(c)) : "\u3000";
  }
  return blank;
}

}  // namespace game
