/*
 * Checks a text table read from JSON, whose rows are found by "Name" and carry one text per
 * language. The fixture serves the file from memory, registers it as an asset, creates the loader
 * and then the table, and picks the language; after that a test steps the world until the table is
 * ready and looks up ids. Broken files also go straight to BuildTable, without a world, to check
 * the error message it returns.
 */
#include "game/story/TextData.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/ResourceLoader.h"

namespace game {
namespace {

constexpr const char* kTable = R"([
  {"Name": "Station", "ja": "[駅:えき]に[行:い]く", "en": "Going to the station"},
  {"Name": "Hello", "ja": "こんにちは", "en": "Hello", "note": "ignored"},
  {"Name": "NoEnglish", "ja": "もり"}
])";

class TextDataTest : public ::testing::Test {
 protected:
  // Runs no frame, so the table is not ready on return and the test decides how far loading gets.
  void Load(const std::string& file, TextData::Language language = TextData::Language::Japanese) {
    auto files = std::make_shared<engine::MemoryContentSource>();
    files->Add("text/TextData.json", file);
    world.Service<engine::ContentLocator>().SetSource(files);
    ASSERT_TRUE(world.Service<engine::AssetRegistry>()
                    .AddEntry({"TextData", "text", "text/TextData.json", {}, {}})
                    .Ok());
    ResourceLoader::Create();
    TextData::Create();
    table = TextData::Get();
    ASSERT_NE(table, nullptr);
    table->SetLanguage(language);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  engine::World world;
  TextData* table = nullptr;
};

TEST_F(TextDataTest, IsReadyOnlyOnceTheParsedTableIsStoredOnALaterFrame) {
  Load(kTable);
  EXPECT_FALSE(table->IsSetuped());
  Steps(2);  // the file arrives in frame 2; its parse continues in frame 3
  EXPECT_FALSE(table->IsSetuped());
  // The third step stores the table, hence the Steps(3) before the lookups in the other tests.
  world.Step();
  EXPECT_TRUE(table->IsSetuped());
  EXPECT_TRUE(table->LoadError().empty());
}

TEST_F(TextDataTest, JapaneseGivesTheJaColumnWithItsRubyMarkup) {
  Load(kTable);
  Steps(3);
  EXPECT_EQ(table->GetText("Station"), "[駅:えき]に[行:い]く");
  EXPECT_EQ(table->GetText("Hello"), "こんにちは");
  EXPECT_EQ(table->GetText("NoEnglish"), "もり");  // a row without "en" loads
}

TEST_F(TextDataTest, EnglishGivesTheEnColumn) {
  Load(kTable, TextData::Language::English);
  Steps(3);
  EXPECT_EQ(table->GetText("Station"), "Going to the station");
  // A row without "en" gives an empty text, neither its Japanese one nor the id, which is the
  // answer for an unknown row.
  EXPECT_EQ(table->GetText("NoEnglish"), "");
}

TEST_F(TextDataTest, AnIdTheTableLacksGivesTheIdItselfAndIsLoggedOnce) {
  Load(kTable);
  Steps(3);
  // Opened after loading, so the one line counted below comes from the two lookups.
  engine::ScopedLogCapture log;
  EXPECT_EQ(table->GetText("Missing"), "Missing");
  EXPECT_EQ(table->GetText("Missing"), "Missing");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("\"Missing\""));
}

TEST_F(TextDataTest, ABrokenTableIsReportedInOneLineAndStillLetsTheScenesGoOn) {
  // The repeated "A" fails the whole table, valid first row included: the lookup at the end gives
  // the id "A" and not "あ".
  Load(R"([{"Name": "A", "ja": "あ"}, {"Name": "A", "ja": "い"}])");
  engine::ScopedLogCapture log;
  Steps(3);
  EXPECT_TRUE(table->IsSetuped());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("row 2"));
  EXPECT_EQ(table->LoadError(), log.Lines()[0]);
  EXPECT_EQ(table->GetText("A"), "A");
}

struct BadTableCase {
  std::string name;
  std::string file;
  std::string reason;  // a fragment of the message
};

// GoogleTest finds this overload by the parameter's type and prints the case name in place of raw
// bytes.
void PrintTo(const BadTableCase& c, std::ostream* os) { *os << c.name; }

class TextDataBadTableTest : public ::testing::TestWithParam<BadTableCase> {};

TEST_P(TextDataBadTableTest, FailsNamingTheRow) {
  const BadTableCase& c = GetParam();
  const auto built = TextData::BuildTable(c.file, TextData::Language::Japanese);
  ASSERT_FALSE(built.Ok());
  EXPECT_NE(built.ErrorMessage().find(c.reason), std::string::npos) << built.ErrorMessage();
}

// Rows count from 1 in the messages. The last case fails in the JSON syntax itself (a trailing
// comma), so only the table's name is looked for. Each name becomes part of a test name and has to
// be unique.
INSTANTIATE_TEST_SUITE_P(
    Tables, TextDataBadTableTest,
    ::testing::Values(
        BadTableCase{"DuplicateName", R"([{"Name": "A"}, {"Name": "B"}, {"Name": "A"}])",
                     "row 3 (\"A\") repeats the \"Name\" of row 1"},
        BadTableCase{"MissingName", R"([{"Name": "A"}, {"ja": "い"}])", "row 2 has no \"Name\""},
        BadTableCase{"EmptyName", R"([{"Name": ""}])", "row 1 (\"\") has an empty \"Name\""},
        BadTableCase{"NameNotAString", R"([{"Name": 3}])", "row 1: \"Name\" is not a string"},
        BadTableCase{"TextNotAString", R"([{"Name": "A", "en": ["x"]}])",
                     "row 1 (\"A\"): \"en\" is not a string"},
        BadTableCase{"RowNotAnObject", R"([{"Name": "A"}, "B"])", "row 2 is not an object"},
        BadTableCase{"NotAnArray", R"({"list": []})", "not a JSON array"},
        BadTableCase{"NotJson", R"([{"Name": "A",}])", "TextData"}),
    [](const ::testing::TestParamInfo<BadTableCase>& info) { return info.param.name; });

TEST(TextDataBuildTableTest, AnEmptyArrayIsAnEmptyTable) {
  const auto built = TextData::BuildTable("[]", TextData::Language::English);
  ASSERT_TRUE(built.Ok());
  EXPECT_TRUE(built.Value().empty());
}

}  // namespace
}  // namespace game
