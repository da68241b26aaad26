/*
 * Checks the text table in the content folder against the scenes and prefabs that use it, and
 * against the rules for Japanese text. One test walks the content files, gathers the text ids
 * their components name and looks each up in the Japanese table. The other parses each Japanese
 * text with ParseRubyMarkup and tests the result character by character. Both read the real files
 * from disk, so a change of content alone can make them fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/Utf8.h"
#include "game/story/RubyMarkup.h"
#include "game/story/TextData.h"
#include "support/FileText.h"

namespace game {
namespace {

// The macro has to be a string literal, as the compiler joins it to the literal after it.
const std::filesystem::path kContent = RAILBOOK_SOURCE_DIR "/content";

// The ids the text-id ruby components of a scene or prefab file hold in their text.
void CollectTextIds(const nlohmann::json& object, const std::string& file,
                    std::set<std::string>& ids) {
  // value() throws on JSON that is not an object, so such nodes are left out here.
  if (!object.is_object()) return;
  bool fromTable = false;
  std::string text;
  for (const auto& component : object.value("components", nlohmann::json::array())) {
    const std::string type = component.value("type", "");
    if (type == "RubyTextData" || type == "RubyTextProData") fromTable = true;
    if ((type == "Text" || type == "RichText") && component.contains("fields")) {
      text = component["fields"].value("text", "");
    }
    // The narrated lines of the story modes.
    if ((type == "GameModePrologue" || type == "GameModeStory") && component.contains("fields")) {
      for (const auto& id : component["fields"].value("textIds", nlohmann::json::array())) {
        ids.insert(id.get<std::string>());
      }
    }
  }
  // Decided after the loop because the text component and the ruby component are siblings and may
  // come in either order.
  if (fromTable) {
    EXPECT_FALSE(text.empty()) << file << ": \"" << object.value("name", "") << "\" names no text";
    ids.insert(text);
  }
  for (const auto& child : object.value("children", nlohmann::json::array())) {
    CollectTextIds(child, file, ids);
  }
}

std::set<std::string> IdsTheContentNames() {
  // Three ids are put in by hand, so they are looked up even if no scene or prefab names them.
  std::set<std::string> ids{"MenuHeartPraise01", "MenuHeartPraise02", "MenuHeartPraise03"};
  for (const char* folder : {"Scenes", "Prefabs"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kContent / folder)) {
      const std::string name = entry.path().filename().string();
      if (!name.ends_with(".scene.json") && !name.ends_with(".prefab.json")) continue;
      const auto file = nlohmann::json::parse(test::FileText(entry.path()));
      // Objects may hang under a single root or in a list called objects; both keys are read,
      // whichever kind of file it is.
      if (file.contains("root")) CollectTextIds(file["root"], name, ids);
      for (const auto& object : file.value("objects", nlohmann::json::array())) {
        CollectTextIds(object, name, ids);
      }
    }
  }
  return ids;
}

bool IsHiragana(char32_t c) { return c >= U'\u3041' && c <= U'\u309F'; }
bool IsKatakana(char32_t c) { return (c >= U'\u30A0' && c <= U'\u30FF') || c == U'ー'; }
// Covers one block only. A kanji from outside it still fails when it has no ruby, at the list of
// allowed characters below.
bool IsKanji(char32_t c) { return c >= U'\u4E00' && c <= U'\u9FFF'; }

TEST(ShippedTextTableTest, LoadsInBothLanguagesAndHoldsEveryTextTheContentNames) {
  const std::string file = test::FileText(kContent / "text/TextData.json");
  const auto japanese = TextData::BuildTable(file, TextData::Language::Japanese);
  ASSERT_TRUE(japanese.Ok()) << japanese.ErrorMessage();
  const auto english = TextData::BuildTable(file, TextData::Language::English);
  ASSERT_TRUE(english.Ok()) << english.ErrorMessage();
  for (const std::string& id : IdsTheContentNames()) {
    EXPECT_TRUE(japanese.Value().count(id)) << "no text \"" << id << "\"";
  }
  for (const auto& [id, text] : english.Value()) {
    EXPECT_FALSE(text.empty()) << id << " has no English text";
  }
}

// Pre-readers read kana: a kanji only ever stands under its reading, in hiragana, and
// the markup is whole, so no stray bracket or colon shows.
TEST(ShippedTextTableTest, JapaneseIsKanaWithKanjiOnlyUnderHiraganaRuby) {
  const auto table = TextData::BuildTable(test::FileText(kContent / "text/TextData.json"),
                                          TextData::Language::Japanese);
  ASSERT_TRUE(table.Ok()) << table.ErrorMessage();
  for (const auto& [id, marked] : table.Value()) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(marked.empty());
    const RubyMarkup parsed = ParseRubyMarkup(marked);
    // Three markup characters to a group, none astray.
    const auto markup = std::count_if(marked.begin(), marked.end(),
                                      [](char c) { return c == '[' || c == ':' || c == ']'; });
    // Counting bytes works because no byte of a multi-byte UTF-8 character equals an ASCII one, so
    // ： is not taken for a colon. [駅:えき]に[行:い]く has 6 markup characters and 2 groups.
    EXPECT_EQ(markup, static_cast<std::ptrdiff_t>(3 * parsed.groups.size()));
    const std::u32string shown = engine::DecodeUtf8(parsed.text);
    std::set<std::size_t> underRuby;
    for (const RubyGroup& group : parsed.groups) {
      // last is inclusive, and the indices count characters, which is why the text was decoded to
      // UTF-32 first.
      for (int i = group.first; i <= group.last; ++i) underRuby.insert(static_cast<std::size_t>(i));
      EXPECT_FALSE(group.reading.empty());
      for (char32_t c : engine::DecodeUtf8(group.reading)) {
        EXPECT_TRUE(IsHiragana(c)) << "reading \"" << group.reading << "\" is not hiragana";
      }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const char32_t c = shown[i];
      EXPECT_NE(c, U'[');
      EXPECT_NE(c, U':');
      EXPECT_NE(c, U']');
      if (IsKanji(c)) {
        EXPECT_TRUE(underRuby.count(i)) << "a kanji without ruby at " << i;
      }
      // Characters under ruby may be other than kanji. Tags stay in the parsed text, so a tag
      // outside a base would fail here at its <.
      if (!underRuby.count(i) && !IsKanji(c)) {
        // The grown-ups' windows also have paragraphs, quotes, brackets and labels.
        EXPECT_TRUE(IsHiragana(c) || IsKatakana(c) || c == U' ' || c == U'！' || c == U'？' ||
                    c == U'、' || c == U'。' || c == U'\n' || c == U'「' || c == U'」' ||
                    c == U'（' || c == U'）' || c == U'：')
            << "character " << i << " is neither kana nor a space or a mark";
      }
    }
  }
}

}  // namespace
}  // namespace game
