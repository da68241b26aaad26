/*
 * Turns a marked-up line of narration into a list of sounds in two steps. SpokenText swaps each
 * ruby base for its reading; ReadKana then folds katakana into hiragana and feeds a Reader one
 * character at a time. The Reader grows one list of phones, in which a small kana may rewrite the
 * mora before it and neighbouring pauses merge into one. ReadKana must vet each character before
 * passing it on, because the Reader looks kana up without a fallback. Describe prints the finished
 * list as text.
 */
#include "KanaReading.h"

#include <cstdio>
#include <map>

#include "engine/ui/Utf8.h"
#include "game/story/RubyMarkup.h"

namespace sfx {
namespace {

// Both pointers and vowels come from the literal rows below; a bare vowel has an empty consonant,
// not a null one.
struct Kana {
  const char* consonant;
  char vowel;
};

// The hiragana; katakana are read through them. Small ones are handled apart.
const std::map<char32_t, Kana>& KanaTable() {
  static const std::map<char32_t, Kana> table = [] {
    const struct {
      const char* kana;
      const char* consonant;
      char vowel;
    } rows[] = {
        {"あ", "", 'a'},  {"い", "", 'i'},   {"う", "", 'u'},   {"え", "", 'e'},  {"お", "", 'o'},
        {"か", "k", 'a'}, {"き", "k", 'i'},  {"く", "k", 'u'},  {"け", "k", 'e'}, {"こ", "k", 'o'},
        {"が", "g", 'a'}, {"ぎ", "g", 'i'},  {"ぐ", "g", 'u'},  {"げ", "g", 'e'}, {"ご", "g", 'o'},
        {"さ", "s", 'a'}, {"し", "sh", 'i'}, {"す", "s", 'u'},  {"せ", "s", 'e'}, {"そ", "s", 'o'},
        {"ざ", "z", 'a'}, {"じ", "j", 'i'},  {"ず", "z", 'u'},  {"ぜ", "z", 'e'}, {"ぞ", "z", 'o'},
        {"た", "t", 'a'}, {"ち", "ch", 'i'}, {"つ", "ts", 'u'}, {"て", "t", 'e'}, {"と", "t", 'o'},
        {"だ", "d", 'a'}, {"ぢ", "j", 'i'},  {"づ", "z", 'u'},  {"で", "d", 'e'}, {"ど", "d", 'o'},
        {"な", "n", 'a'}, {"に", "n", 'i'},  {"ぬ", "n", 'u'},  {"ね", "n", 'e'}, {"の", "n", 'o'},
        {"は", "h", 'a'}, {"ひ", "h", 'i'},  {"ふ", "f", 'u'},  {"へ", "h", 'e'}, {"ほ", "h", 'o'},
        {"ば", "b", 'a'}, {"び", "b", 'i'},  {"ぶ", "b", 'u'},  {"べ", "b", 'e'}, {"ぼ", "b", 'o'},
        {"ぱ", "p", 'a'}, {"ぴ", "p", 'i'},  {"ぷ", "p", 'u'},  {"ぺ", "p", 'e'}, {"ぽ", "p", 'o'},
        {"ま", "m", 'a'}, {"み", "m", 'i'},  {"む", "m", 'u'},  {"め", "m", 'e'}, {"も", "m", 'o'},
        {"や", "y", 'a'}, {"ゆ", "y", 'u'},  {"よ", "y", 'o'},  {"ら", "r", 'a'}, {"り", "r", 'i'},
        {"る", "r", 'u'}, {"れ", "r", 'e'},  {"ろ", "r", 'o'},  {"わ", "w", 'a'}, {"ゐ", "", 'i'},
        {"ゑ", "", 'e'},  {"を", "", 'o'},   {"ゔ", "b", 'u'},  {"ゕ", "k", 'a'}, {"ゖ", "k", 'e'},
    };
    std::map<char32_t, Kana> out;
    // Each row is keyed by its first code point, so a row must hold a single kana; for a repeated
    // one the later row would win.
    for (const auto& row : rows) out[engine::DecodeUtf8(row.kana)[0]] = {row.consonant, row.vowel};
    return out;
  }();
  return table;
}

// Katakana share the hiragana's order, 0x60 further on.
char32_t AsHiragana(char32_t c) { return c >= U'ァ' && c <= U'ヶ' ? c - 0x60 : c; }

// Punctuation and spacing, as the pause they make (0 when the character is none).
char PauseMark(char32_t c) {
  // Brackets and ornaments count as a plain word break. The 0 returned at the end also tells
  // ReadKana that the character has to be a sound.
  switch (c) {
    case U' ':
    case U'\u3000':
    case U'\t':
    case U'・':
    case U'「':
    case U'」':
    case U'『':
    case U'』':
    case U'（':
    case U'）':
    case U'(':
    case U')':
    case U'♪':
    case U'☆':
    case U'★':
    case U'♡':
      return ' ';
    case U'、':
    case U'，':
    case U',':
    case U'：':
    case U':':
    case U'；':
    case U';':
    case U'…':
    case U'‥':
      return ',';
    case U'。':
    case U'．':
    case U'.':
    case U'\n':
      return '.';
    case U'！':
    case U'!':
      return '!';
    case U'？':
    case U'?':
      return '?';
  }
  return 0;
}

// Stronger pauses win when punctuation and spaces meet.
int Strength(char mark) {
  switch (mark) {
    case ' ':
      return 0;
    case ',':
      return 1;
    case '.':
      return 2;
    default:
      return 3;  // '!' and '?' also carry the sentence's tune
  }
}

bool IsSmallYa(char32_t c) { return c == U'ゃ' || c == U'ゅ' || c == U'ょ'; }
bool IsSmallVowel(char32_t c) {
  return c == U'ぁ' || c == U'ぃ' || c == U'ぅ' || c == U'ぇ' || c == U'ぉ';
}
char SmallVowel(char32_t c) {
  switch (c) {
    case U'ぁ':
    case U'ゃ':
    case U'ゎ':
      return 'a';
    case U'ぃ':
      return 'i';
    case U'ぅ':
    case U'ゅ':
      return 'u';
    case U'ぇ':
      return 'e';
    // This covers ぉ and ょ, and would also take any character that is not a small kana, so callers
    // test for one first.
    default:
      return 'o';
  }
}

std::string CodePoint(char32_t c) {
  std::string shown;
  engine::AppendUtf8(c, shown);
  // The longest result is four characters, eight hex digits, a bracket and the terminator, 14 in
  // all, so 16 is enough.
  char hex[16];
  std::snprintf(hex, sizeof hex, " (U+%04X)", static_cast<unsigned>(c));
  return "'" + shown + "'" + hex;
}

// Builds the phones of one text. Add and Pause are called in text order and Done once at the end,
// since it moves the list out. word_ counts the phones pushed since the last pause, so 0 means the
// next kana starts a word.
class Reader {
 public:
  // A word's last kana: は and へ there are the particles "wa" and "e".
  void Add(char32_t c, bool wordEnds) {
    if (c == U'っ') {
      Push({Phone::Kind::Stop, "", 0, 0});
    } else if (c == U'ん') {
      Push({Phone::Kind::Nasal, "", 0, 0});
    } else if (c == U'ー' || c == U'〜' || c == U'～') {
      // With no vowel to hold, at the start of a word or after ん or っ, the mark is dropped. A held
      // vowel can be held again, so あーー gives two Long phones.
      if (Phone* last = LastMora()) Push({Phone::Kind::Long, "", last->vowel, 0});
    } else if (IsSmallYa(c) || IsSmallVowel(c) || c == U'ゎ') {
      Small(c);
    } else {
      // The lookup throws for a kana the table lacks.
      Kana k = KanaTable().at(c);
      // The particle reading needs a kana before it in the same word: わたしは ends in wa, while は
      // standing alone stays ha.
      if (wordEnds && word_ > 0 && c == U'は') k = {"w", 'a'};
      if (wordEnds && word_ > 0 && c == U'へ') k = {"", 'e'};
      const Phone* last = LastMora();
      // おう is a long o.
      if (k.vowel == 'u' && *k.consonant == 0 && last && last->vowel == 'o' &&
          phones_.back().kind == Phone::Kind::Mora && c == U'う') {
        // The phone before must itself be a mora, so とう is "to" and a hold, while in とうう the
        // second う sounds as a new "u".
        Push({Phone::Kind::Long, "", 'o', 0});
      } else {
        Push({Phone::Kind::Mora, k.consonant, k.vowel, 0});
      }
    }
  }

  void Pause(char mark) {
    // Reset even when no pause is stored, so that the next kana counts as the start of a word.
    word_ = 0;
    if (phones_.empty()) return;  // nothing to pause after
    Phone& last = phones_.back();
    if (last.kind == Phone::Kind::Pause) {
      // On equal strength the first mark stays: ！？ is kept as '!', and 。 followed by a space
      // remains '.'.
      if (Strength(mark) > Strength(last.mark)) last.mark = mark;
      return;
    }
    phones_.push_back({Phone::Kind::Pause, "", 0, mark});
  }

  std::vector<Phone> Done() {
    // A space at the end separates nothing and goes; a closing '.', '!' or '?' stays, as it shapes
    // how the sentence ends.
    while (!phones_.empty() && phones_.back().kind == Phone::Kind::Pause &&
           phones_.back().mark == ' ') {
      phones_.pop_back();
    }
    return std::move(phones_);
  }

 private:
  void Push(Phone p) {
    phones_.push_back(std::move(p));
    ++word_;
  }

  // The mora a small kana joins, if the word has one right before it.
  Phone* LastMora() {
    // The pointer leads into phones_, so it must not be used after a Push, which may move the
    // elements.
    if (word_ == 0 || phones_.empty()) return nullptr;
    Phone& last = phones_.back();
    return last.kind == Phone::Kind::Mora || last.kind == Phone::Kind::Long ? &last : nullptr;
  }

  void Small(char32_t c) {
    const char vowel = SmallVowel(c);
    // Unlike LastMora this refuses a held vowel: the small kana changes a mora's own vowel, which
    // a Long phone does not have.
    Phone* last = word_ > 0 && !phones_.empty() && phones_.back().kind == Phone::Kind::Mora
                      ? &phones_.back()
                      : nullptr;
    if (!last) {  // on its own it is read as the full-size kana
      Push({Phone::Kind::Mora, IsSmallYa(c) ? "y" : (c == U'ゎ' ? "w" : ""), vowel, 0});
      return;
    }
    const std::string& k = last->consonant;
    if (IsSmallYa(c) && last->vowel == 'i') {
      // きゃ kya, しゃ sha, いゃ ya
      if (k.empty()) {
        last->consonant = "y";
      } else if (k != "sh" && k != "ch" && k != "j") {
        // sh, ch and j already hold the glide, so しゃ stays "sha" and does not become "shya".
        last->consonant += "y";
      }
    } else if (k.empty() && last->vowel == 'u') {
      last->consonant = "w";  // ウィ wi, ウォ wo
    } else if (c == U'ゎ') {
      last->consonant += "w";
    }
    // The mora is changed in place and word_ stays as it is. With no special case above, the vowel
    // alone is replaced: ファ goes from "fu" to "fa", ティ from "te" to "ti".
    last->vowel = vowel;
  }

  std::vector<Phone> phones_;
  int word_ = 0;  // kana of the word so far
};

}  // namespace

std::string SpokenText(std::string_view markedUp) {
  // Tags go first, so that the group positions count characters of the text without them.
  const game::RubyMarkup ruby = game::ParseRubyMarkup(game::WithoutTags(markedUp));
  const std::u32string shown = engine::DecodeUtf8(ruby.text);
  std::u32string spoken;
  std::size_t group = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Just the next group is compared, so groups must come in text order without overlapping.
    // Positions are code points, which is why the text is decoded first.
    if (group < ruby.groups.size() && static_cast<int>(i) == ruby.groups[group].first) {
      spoken += engine::DecodeUtf8(ruby.groups[group].reading);
      // last is the base's final character; the loop's own step then moves past it.
      i = static_cast<std::size_t>(ruby.groups[group].last);
      ++group;
      continue;
    }
    spoken += shown[i];
  }
  return engine::EncodeUtf8(spoken);
}

engine::Result<std::vector<Phone>> ReadKana(std::string_view kana) {
  const std::u32string text = engine::DecodeUtf8(kana);
  Reader reader;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = AsHiragana(text[i]);
    if (const char mark = PauseMark(c)) {
      reader.Pause(mark);
      continue;
    }
    // This list must match the branches of Reader::Add: a kana added to one and not the other is
    // either refused here or throws there.
    const bool known = KanaTable().count(c) != 0 || c == U'っ' || c == U'ん' || c == U'ー' ||
                       c == U'〜' || c == U'～' || IsSmallYa(c) || IsSmallVowel(c) || c == U'ゎ';
    // The error shows the character as written, before katakana folding.
    if (!known) return engine::Fail("cannot speak " + CodePoint(text[i]));
    // Word ends come from the text's own spaces and punctuation, so the spacing decides whether は
    // and へ are read as particles.
    const bool wordEnds = i + 1 == text.size() || PauseMark(AsHiragana(text[i + 1])) != 0;
    reader.Add(c, wordEnds);
  }
  return reader.Done();
}

std::string Describe(const std::vector<Phone>& phones) {
  std::string out;
  bool inWord = false;
  for (const Phone& p : phones) {
    if (p.kind == Phone::Kind::Pause) {
      // A word break leaves one space, while a mark gets a space on both sides, as in "ta ! sa".
      if (p.mark != ' ') out += std::string(" ") + p.mark;
      out += ' ';
      inWord = false;
      continue;
    }
    if (inWord) out += '-';
    inWord = true;
    switch (p.kind) {
      case Phone::Kind::Mora:
        out += p.consonant + p.vowel;
        break;
      case Phone::Kind::Nasal:
        out += 'N';
        break;
      case Phone::Kind::Stop:
        out += 'Q';
        break;
      case Phone::Kind::Long:
        out += ':';
        break;
      case Phone::Kind::Pause:
        break;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace sfx
