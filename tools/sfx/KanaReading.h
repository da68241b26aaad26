#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

// How a narrated line is read aloud: its kana (ruby readings in place of the kanji they
// sit over), then the sounds those kana stand for.
namespace sfx {

// One sound of a reading: a mora, or a pause between words and phrases.
struct Phone {
  enum class Kind {
    Mora,   // consonant (may be empty) and vowel
    Nasal,  // the mora ん
    Stop,   // the small tsu: a held stop before the next consonant
    Long,   // the previous vowel held on for one more mora
    Pause,
  };
  Kind kind = Kind::Mora;
  std::string consonant;
  char vowel = 0;
  // Pauses: ' ' between words, ',' inside a sentence, '.', '!' or '?' after one.
  char mark = 0;
};

// The text spoken: ruby bases replaced by their readings, rich-text tags left out.
std::string SpokenText(std::string_view markedUp);

// The phones of a kana text. Anything that is neither kana nor punctuation (a kanji
// without ruby, a letter, a digit) is an error naming the character.
engine::Result<std::vector<Phone>> ReadKana(std::string_view kana);

// "tsu-na-ga-Q-ta ! sa-a": morae of a word joined by '-', N for ん, Q for a small tsu,
// ':' for a held vowel; pauses as their marks, words apart by spaces.
std::string Describe(const std::vector<Phone>& phones);

}  // namespace sfx
