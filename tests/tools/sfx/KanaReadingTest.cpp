// How the synthesiser reads a narrated line: ruby readings in place of kanji, then kana to
// the sounds it sings.
#include "KanaReading.h"

#include <gtest/gtest.h>

#include <string>

#include "Voices.h"

namespace sfx {
namespace {

// One case for SpokenText. `text` is compared whole, so spaces in `marked` have to survive along
// with the kana.
struct Spoken {
  const char* name;
  const char* marked;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup and labels the case with its name; a struct
// without a printer is shown as raw bytes.
void PrintTo(const Spoken& c, std::ostream* os) { *os << c.name; }

class SpokenTextTest : public testing::TestWithParam<Spoken> {};

TEST_P(SpokenTextTest, SpeaksTheReadingInPlaceOfTheKanji) {
  EXPECT_EQ(SpokenText(GetParam().marked), GetParam().text);
}

// In a group only the part after the colon is spoken, and one reading may stand for several kanji.
// Kana outside the brackets passes through, as in TwoGroups where に sits between two groups. Tags
// vanish altogether, even when they wrap a group.
INSTANTIATE_TEST_SUITE_P(
    Ruby, SpokenTextTest,
    testing::Values(Spoken{"NoRuby", "きかんしゃ", "きかんしゃ"},
                    Spoken{"OneGroup", "[山:やま]の ふもと", "やまの ふもと"},
                    Spoken{"TwoGroups", "[駅:えき]に[行:い]く", "えきにいく"},
                    Spoken{"GroupOfSeveralKanji", "[大喜:おおよろこ]び", "おおよろこび"},
                    Spoken{"InsideATag", "<color=#FF0000>[森:もり]</color>の", "もりの"}),
    [](const testing::TestParamInfo<Spoken>& info) { return std::string(info.param.name); });

struct Reading {
  const char* name;
  const char* kana;
  const char* phones;
};

void PrintTo(const Reading& c, std::ostream* os) { *os << c.name; }

class ReadKanaTest : public testing::TestWithParam<Reading> {};

// Describe turns the phones into one string, so a wrong sound, a lost pause or a wrong grouping
// shows up in the same comparison.
TEST_P(ReadKanaTest, ReadsKanaAsTheSoundsTheyStandFor) {
  auto phones = ReadKana(GetParam().kana);
  ASSERT_TRUE(phones.Ok()) << phones.ErrorMessage();
  EXPECT_EQ(Describe(*phones), GetParam().phones);
}

// Position decides several readings. は is "wa" at the end of きょうは but "ha" at the start of はしる,
// and う after an o sound lengthens it, so こう gives "ko-:". Neighbouring pauses merge into one: the
// mark and the space in "！ さあ" leave only "!", and two spaces leave a single gap.
INSTANTIATE_TEST_SUITE_P(
    Kana, ReadKanaTest,
    testing::Values(
        Reading{"Plain", "さくら", "sa-ku-ra"},
        Reading{"IrregularRows", "しちつふじ", "shi-chi-tsu-fu-ji"},
        Reading{"SmallTsuHoldsAStop", "がっこう", "ga-Q-ko-:"},
        Reading{"LongVowelMark", "れーる", "re-:-ru"},
        Reading{"KatakanaReadAsHiragana", "レールブック", "re-:-ru-bu-Q-ku"},
        Reading{"SmallYaYuYo", "きゃ しゅ ちょ にゃ りゅ ぎょ", "kya shu cho nya ryu gyo"},
        Reading{"SmallVowelsOfLoanWords", "ファ ティ ウィ", "fa ti wi"},
        Reading{"Syllabic_n", "でんしゃ", "de-N-sha"},
        Reading{"OuIsALongO", "しゅっぱつ しんこう", "shu-Q-pa-tsu shi-N-ko-:"},
        Reading{"ParticlesWaAndE", "きょうは えきへ はしる", "kyo-:-wa e-ki-e ha-shi-ru"},
        Reading{"ParticleWo", "かしゃを", "ka-sha-o"},
        Reading{"PunctuationPauses", "はい、 そう。 いこう！ なに？",
                "ha-i , so-: . i-ko-: ! na-ni ?"},
        Reading{"SpacesOfBothWidths", "あ\u3000い  う", "a i u"},
        Reading{"TheStrongerPauseWins", "つながった！ さあ", "tsu-na-ga-Q-ta ! sa-a"}),
    [](const testing::TestParamInfo<Reading>& info) { return std::string(info.param.name); });

struct Unspeakable {
  const char* name;
  const char* text;
  const char* character;
};

void PrintTo(const Unspeakable& c, std::ostream* os) { *os << c.name; }

class UnspeakableTest : public testing::TestWithParam<Unspeakable> {};

// The message has to carry the line's id as well as the culprit, since a writer fixing the text
// needs both to find the place.
TEST_P(UnspeakableTest, IsAnErrorNamingTheLineAndTheCharacter) {
  auto spoken = SpeakLine("Story000901", GetParam().text);
  ASSERT_FALSE(spoken.Ok());
  EXPECT_NE(spoken.ErrorMessage().find("'Story000901'"), std::string::npos)
      << spoken.ErrorMessage();
  EXPECT_NE(spoken.ErrorMessage().find(GetParam().character), std::string::npos)
      << spoken.ErrorMessage();
}

// KanjiWithoutRuby has two kanji with readings and one without, and only the bare 川 may be blamed.
// NothingToSay holds a valid pause mark but no sound, so it must fail too; its last field is a
// piece of the message, not a character.
INSTANTIATE_TEST_SUITE_P(
    Lines, UnspeakableTest,
    testing::Values(Unspeakable{"KanjiWithoutRuby", "[森:もり]の [山:やま]と 川", "'川' (U+5DDD)"},
                    Unspeakable{"Letter", "きかんしゃ A", "'A' (U+0041)"},
                    Unspeakable{"Digit", "3びき", "'3' (U+0033)"},
                    Unspeakable{"NothingToSay", "！", "nothing to say"}),
    [](const testing::TestParamInfo<Unspeakable>& info) { return std::string(info.param.name); });

// The second call for "B" must match sample for sample, so any randomness in the voice has to be
// repeatable from the input. Both calls pass the same id, so nothing is claimed here about one
// text under two ids.
TEST(SpeakLineTest, ALongerLineTakesLongerAndTheSameLineIsTheSameSound) {
  auto shortLine = SpeakLine("A", "きかんしゃ");
  auto longLine = SpeakLine("B", "[山:やま]の ふもとの えきに ちいさな きかんしゃが いました。");
  ASSERT_TRUE(shortLine.Ok()) << shortLine.ErrorMessage();
  ASSERT_TRUE(longLine.Ok()) << longLine.ErrorMessage();
  EXPECT_GT(longLine->Seconds(), shortLine->Seconds() + 2.0);
  auto again = SpeakLine("B", "[山:やま]の ふもとの えきに ちいさな きかんしゃが いました。");
  ASSERT_TRUE(again.Ok());
  EXPECT_EQ(again->Samples(), longLine->Samples());
}

}  // namespace
}  // namespace sfx
