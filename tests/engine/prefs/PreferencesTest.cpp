/*
 * Exercises an integer key-value store kept in one JSON file: loading, saving, recovery from
 * damage and the process-wide instance. A store reads its file when constructed, real changes make
 * it dirty, and Save or destruction writes them through a replaceable FileWriter. A file that does
 * not read completely is set aside under a numbered .corrupt- name, its readable keys are kept and
 * a warning is logged. Many tests put a store in its own block, so that it is destroyed, and its
 * last save done, before another store opens the same path.
 */
#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include "support/TempDirectory.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary directory. The file that path_ names does not exist until a
// test or a store writes it.
class PreferencesTest : public testing::Test {
 protected:
  void SetUp() override { path_ = dir_ / Preferences::kFileName; }

  static void WriteText(const fs::path& path, const std::string& text) {
    // The unnamed stream closes at the end of the statement, so the text is in the file before a
    // store opens it. Binary mode keeps the bytes as given, which the byte-for-byte comparisons
    // rely on.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Entries() const { return temp_.Names(); }

  // Must stay ahead of dir_, which is initialised from it; members are built in declaration order.
  test::TempDirectory temp_{"prefs"};
  fs::path dir_ = temp_.Path();
  fs::path path_;
};

TEST_F(PreferencesTest, AMissingFileMeansDefaults) {
  ScopedLogCapture log;
  Preferences prefs(path_);
  // A missing key reads as 0 unless the caller gives a fallback, and reading does not create the
  // key.
  EXPECT_EQ(prefs.GetInt("LastStage"), 0);
  EXPECT_EQ(prefs.GetInt("LastStage", -1), -1);
  EXPECT_FALSE(prefs.HasKey("LastStage"));
  EXPECT_FALSE(prefs.IsDirty());
  EXPECT_TRUE(prefs.Save());
  EXPECT_TRUE(Entries().empty());  // nothing to save, nothing written
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferencesTest, SavedValuesComeBackInANewStore) {
  {
    Preferences prefs(path_);
    prefs.SetInt("NextStage", 102);
    prefs.SetInt("Agreement", 1);
    prefs.SetInt("TenderHeart0001", -7);
    prefs.SetInt("Min", INT_MIN);
    prefs.SetInt("Max", INT_MAX);
    EXPECT_TRUE(prefs.IsDirty());
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.IsDirty());
  }
  // Keys are written in sorted order, not in the order they were set: NextStage was set first and
  // comes fourth. A fixed order makes the exact text comparable.
  EXPECT_EQ(ReadText(path_),
            "{\n"
            "  \"Agreement\": 1,\n"
            "  \"Max\": 2147483647,\n"
            "  \"Min\": -2147483648,\n"
            "  \"NextStage\": 102,\n"
            "  \"TenderHeart0001\": -7\n"
            "}\n");
  Preferences again(path_);
  EXPECT_EQ(again.GetInt("NextStage"), 102);
  EXPECT_EQ(again.GetInt("Agreement"), 1);
  EXPECT_EQ(again.GetInt("TenderHeart0001"), -7);
  EXPECT_EQ(again.GetInt("Min"), INT_MIN);
  EXPECT_EQ(again.GetInt("Max"), INT_MAX);
  EXPECT_EQ(again.Keys(),
            (std::vector<std::string>{"Agreement", "Max", "Min", "NextStage", "TenderHeart0001"}));
  EXPECT_EQ(Entries(), std::vector<std::string>{Preferences::kFileName});  // no temporaries
}

TEST_F(PreferencesTest, DeletionsArePersisted) {
  {
    Preferences prefs(path_);
    prefs.SetInt("Agreement", 1);
    prefs.SetInt("LastStage", 5);
    prefs.SetInt("LikePoint0000", 3);
    ASSERT_TRUE(prefs.Save());
  }
  {
    // A new store on the same path knows only what the file holds, so each block checks what the
    // one before it really saved.
    Preferences prefs(path_);
    prefs.DeleteKey("LastStage");
    prefs.DeleteKey("NeverThere");
    EXPECT_FALSE(prefs.HasKey("LastStage"));
    EXPECT_EQ(prefs.GetInt("LastStage", 9), 9);
    ASSERT_TRUE(prefs.Save());
  }
  {
    Preferences prefs(path_);
    EXPECT_EQ(prefs.Keys(), (std::vector<std::string>{"Agreement", "LikePoint0000"}));
    // How the data reset keeps the accepted terms.
    const int agreement = prefs.GetInt("Agreement");
    // Agreement has to be read before this call, since afterwards it would read as 0. Both changes
    // then reach the file in a single save.
    prefs.DeleteAll();
    prefs.SetInt("Agreement", agreement);
    ASSERT_TRUE(prefs.Save());
  }
  Preferences prefs(path_);
  EXPECT_EQ(prefs.Keys(), std::vector<std::string>{"Agreement"});
  EXPECT_EQ(prefs.GetInt("Agreement"), 1);
}

TEST_F(PreferencesTest, UnchangedValuesLeaveTheStoreClean) {
  {
    Preferences prefs(path_);
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());
  }
  Preferences prefs(path_);
  // The store compares values instead of counting calls. Setting 1 over 1 or deleting an absent
  // key leaves nothing to save, while changing 1 to 2 does.
  prefs.SetInt("a", 1);
  prefs.DeleteKey("missing");
  EXPECT_FALSE(prefs.IsDirty());
  prefs.SetInt("a", 2);
  EXPECT_TRUE(prefs.IsDirty());
}

TEST_F(PreferencesTest, AnyTextKeyRoundTrips) {
  // Escaping must bring each key back byte for byte. The key with a NUL is built with its length,
  // 3 + 1 + 6 = 10, because a plain literal would end at the NUL and leave just "nul".
  const std::vector<std::string> keys = {
      "",
      "with \"quotes\"",
      "back\\slash",
      "new\nline\ttab",
      "key=value",
      "{\"nested\": 1}",
      "\xE3\x82\xB9\xE3\x83\x86\xE3\x83\xBC\xE3\x82\xB8",  // Japanese
      std::string("nul\0inside", 10),
      "\x7f\x01",
  };
  {
    Preferences prefs(path_);
    // Values start at 1 so that a lost key, which reads as 0, cannot pass for the first entry.
    for (size_t i = 0; i < keys.size(); ++i) prefs.SetInt(keys[i], static_cast<int>(i) + 1);
    ASSERT_TRUE(prefs.Save());
  }
  Preferences prefs(path_);
  EXPECT_EQ(prefs.Keys().size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(prefs.GetInt(keys[i]), static_cast<int>(i) + 1) << "key #" << i;
  }
  EXPECT_FALSE(prefs.HasKey("nul"));  // the NUL is part of the key, not its end
}

TEST_F(PreferencesTest, KeysThatAreNotTextAreRefused) {
  Preferences prefs(path_);
  int writes = 0;
  prefs.SetWriteObserver([&](const Preferences::Write&) { ++writes; });
  ScopedLogCapture log;
  // Four ways to break UTF-8: a byte that never occurs in it, a sequence cut short, an overlong
  // form and an encoded surrogate.
  for (const std::string bad : {"\xFF", "half \xE3\x82", "\xC0\xAF", "\xED\xA0\x80"}) {
    prefs.SetInt(bad, 1);
    EXPECT_FALSE(prefs.HasKey(bad));
  }
  // A refused key changes nothing and is not reported to the observer, unlike a repeated write of
  // a valid key.
  EXPECT_EQ(writes, 0);
  EXPECT_FALSE(prefs.IsDirty());
  EXPECT_TRUE(log.Contains("not valid UTF-8"));
  // The warning spells the bad byte out as an escape.
  EXPECT_TRUE(log.Contains("\\xff"));
}

// A damaged file from which no key can be kept.
struct CorruptCase {
  const char* label;
  std::string text;
  const char* reason;  // a fragment of the warning
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time, since the fixture already derives from it.
class PreferencesCorruptTest : public PreferencesTest,
                               public testing::WithParamInterface<CorruptCase> {};

TEST_P(PreferencesCorruptTest, IsMovedAsideAndTheStoreStartsFromDefaults) {
  const CorruptCase& c = GetParam();
  WriteText(path_, c.text);
  ScopedLogCapture log;
  Preferences prefs(path_);
  EXPECT_TRUE(prefs.Keys().empty());
  EXPECT_EQ(prefs.GetInt("a", 42), 42);

  const fs::path aside = dir_ / (std::string(Preferences::kFileName) + ".corrupt-1");
  EXPECT_FALSE(fs::exists(path_));
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(ReadText(aside), c.text);  // kept byte for byte
  // A single line has to carry both paths and the reason, so that a reader of the log can find the
  // file that was set aside.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains(path_.string()));
  EXPECT_TRUE(log.Contains(aside.string()));
  EXPECT_TRUE(log.Contains(c.reason)) << log.Lines()[0];

  // The next save starts a fresh file and leaves the old one alone.
  prefs.SetInt("a", 1);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(ReadText(aside), c.text);
  EXPECT_EQ(Preferences(path_).GetInt("a"), 1);
}

// Nothing can be kept in any of these. In TruncatedInTheFirstValue no comma or brace follows the
// 1, so more digits may be missing. In DuplicateKey neither value is preferred over the other. The
// range cases lie one step outside int: 2147483648 and -2147483649.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesCorruptTest,
    testing::Values(CorruptCase{"Empty", "", "not valid JSON"},
                    CorruptCase{"TruncatedInTheFirstKey", "{\n  \"Agreem", "not valid JSON"},
                    CorruptCase{"TruncatedInTheFirstValue", "{\"Agreement\": 1", "not valid JSON"},
                    CorruptCase{"Garbage", "LastStage=5\n", "not valid JSON"},
                    CorruptCase{"TrailingTextAfterNothing", "{} {\"b\": 2}", "not valid JSON"},
                    CorruptCase{"Array", "[1, 2]", "not a JSON object"},
                    CorruptCase{"Number", "5", "not a JSON object"},
                    CorruptCase{"Null", "null", "not a JSON object"},
                    CorruptCase{"Fraction", "{\"a\": 1.5}", "\"a\""},
                    CorruptCase{"Exponent", "{\"a\": 1e3}", "not an integer"},
                    CorruptCase{"String", "{\"a\": \"1\"}", "not an integer"},
                    CorruptCase{"Bool", "{\"a\": true}", "not an integer"},
                    CorruptCase{"NullValue", "{\"a\": null}", "not an integer"},
                    CorruptCase{"Nested", "{\"a\": {\"b\": 1}}", "nested object"},
                    CorruptCase{"ArrayValue", "{\"a\": [1]}", "not an integer"},
                    CorruptCase{"AboveIntMax", "{\"a\": 2147483648}", "outside int range"},
                    CorruptCase{"BelowIntMin", "{\"a\": -2147483649}", "outside int range"},
                    CorruptCase{"FarAboveInt64", "{\"a\": 123456789012345678901234567890}",
                                "\"a\""},
                    CorruptCase{"DuplicateKey", "{\"a\": 1, \"a\": 2}", "appears more than once"},
                    CorruptCase{"BadUtf8Key", "{\"\xFF\": 1}", "not valid JSON"},
                    CorruptCase{"Comment", "{\"a\": 1 /* one */}", "not valid JSON"}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.label; });

using Values = std::map<std::string, int, std::less<>>;

// A file with some entries that do not read: those are set aside, the others kept.
struct SalvageCase {
  const char* label;
  std::string text;
  // Exactly what the store, and later the rewritten file, must hold; other keys in the text have
  // to be gone.
  Values kept;
  const char* reason;  // a fragment of the warning
};

void PrintTo(const SalvageCase& c, std::ostream* out) { *out << c.label; }

class PreferencesSalvageTest : public PreferencesTest,
                               public testing::WithParamInterface<SalvageCase> {};

TEST_P(PreferencesSalvageTest, KeepsEveryReadableKeyAndTheWholeFileAside) {
  const SalvageCase& c = GetParam();
  WriteText(path_, c.text);
  ScopedLogCapture log;
  Preferences prefs(path_);
  // The fallback -99 differs from every kept value, so a lost key cannot pass by way of it.
  for (const auto& [key, value] : c.kept) EXPECT_EQ(prefs.GetInt(key, -99), value) << key;
  // The loop above would miss an extra key; the count catches it.
  EXPECT_EQ(prefs.Keys().size(), c.kept.size());

  const fs::path aside = dir_ / (std::string(Preferences::kFileName) + ".corrupt-1");
  EXPECT_EQ(ReadText(aside), c.text);  // kept byte for byte
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string& line = log.Lines()[0];
  EXPECT_TRUE(log.Contains(path_.string())) << line;
  EXPECT_TRUE(log.Contains(aside.string())) << line;
  EXPECT_TRUE(log.Contains(c.reason)) << line;
  EXPECT_TRUE(log.Contains("partly unreadable")) << line;
  EXPECT_TRUE(log.Contains("kept the " + std::to_string(c.kept.size()) + " readable keys")) << line;

  // The readable part now stands in the file: the next start reads it without a word.
  EXPECT_FALSE(prefs.IsDirty());
  // Parse refuses a text with even one bad entry, so its success shows that loading has already
  // rewritten the file with only the kept keys.
  auto stored = Preferences::Parse(ReadText(path_));
  ASSERT_TRUE(stored) << stored.ErrorMessage();
  EXPECT_EQ(*stored, c.kept);
  // A second capture starts empty, which separates the reopening from the warning that the first
  // load logged.
  ScopedLogCapture again;
  EXPECT_EQ(Preferences(path_).Keys(), prefs.Keys());
  EXPECT_TRUE(again.Lines().empty());
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{Preferences::kFileName,
                                      std::string(Preferences::kFileName) + ".corrupt-1"}));
  // Strict reading (a starting file given on the command line) still refuses it.
  EXPECT_FALSE(Preferences::Parse(c.text));
}

// A number is kept only when a comma or the closing brace follows it. So TruncatedInANumber loses
// its final 10, and MissingComma loses b, whose 2 is followed by a quote, along with everything
// after it. A repeated key is dropped altogether: KeyGivenTwice keeps just b, whatever values a
// had. Keys inside a nested value are not lifted out, so NestedValues keeps c and neither x nor z.
// Text after the closing brace costs nothing already read: TrailingText keeps a.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesSalvageTest,
    testing::Values(
        SalvageCase{"WrongType",
                    "{\"Agreement\": 1, \"LastStage\": \"3\", \"NextStage\": 4}",
                    {{"Agreement", 1}, {"NextStage", 4}},
                    "the value of \"LastStage\" is a string, not an integer"},
        SalvageCase{"NonIntegerNumber",
                    "{\"LastStage\": 2.5, \"NextStage\": 3, \"StampedNext\": 1e2}",
                    {{"NextStage", 3}},
                    "\"LastStage\" (2.5) is not an integer"},
        SalvageCase{"OutOfIntRange",
                    "{\"a\": 2147483648, \"b\": -2147483649, \"c\": 7, \"d\": "
                    "123456789012345678901234567890}",
                    {{"c", 7}},
                    "\"a\" (2147483648) is outside int range"},
        SalvageCase{"BooleanAndNull",
                    "{\"a\": true, \"b\": null, \"c\": -1}",
                    {{"c", -1}},
                    "\"b\" is null"},
        SalvageCase{"NestedValues",
                    "{\"a\": {\"x\": 1, \"y\": [2]}, \"b\": [1, {\"z\": 3}], \"c\": 5}",
                    {{"c", 5}},
                    "\"a\" is a nested object"},
        SalvageCase{"KeyGivenTwice",
                    "{\"a\": 1, \"b\": 3, \"a\": 2, \"a\": \"x\"}",
                    {{"b", 3}},
                    "the key \"a\" appears more than once"},
        SalvageCase{"TruncatedInAKey",
                    "{\n  \"Agreement\": 1,\n  \"LastStage\": 3,\n  \"NextSt",
                    {{"Agreement", 1}, {"LastStage", 3}},
                    "not valid JSON"},
        SalvageCase{"TruncatedInANumber",
                    "{\"Agreement\": 1, \"NextStage\": 10",
                    {{"Agreement", 1}},  // 10 may have been 102
                    "not valid JSON"},
        SalvageCase{"TruncatedWithABadValue",
                    "{\"Agreement\": 1, \"LastStage\": \"3\", \"NextStage\": 4, \"Li",
                    {{"Agreement", 1}, {"NextStage", 4}},
                    "\"LastStage\" is a string"},
        SalvageCase{"CommaInsideTheCutKey",
                    "{\"Agreement\": 1, \"a,b,c",
                    {{"Agreement", 1}},
                    "not valid JSON"},
        SalvageCase{"MissingComma", "{\"a\": 1, \"b\": 2 \"c\": 3}", {{"a", 1}}, "not valid JSON"},
        SalvageCase{"TrailingText", "{\"a\": 1} {\"b\": 2}", {{"a", 1}}, "not valid JSON"}),
    [](const testing::TestParamInfo<SalvageCase>& info) { return info.param.label; });

TEST_F(PreferencesTest, ManyUnreadableEntriesAreCountedInOneLine) {
  std::string text = "{\"Agreement\": 1";
  // Adds 100 bad entries, k0 to k99. The warning names the first three and counts the others, 100
  // - 3 = 97, so its length does not grow with the damage.
  for (int i = 0; i < 100; ++i) text += ", \"k" + std::to_string(i) + "\": \"x\"";
  WriteText(path_, text + "}");
  ScopedLogCapture log;
  Preferences prefs(path_);
  EXPECT_EQ(prefs.Keys(), std::vector<std::string>{"Agreement"});
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("\"k2\"")) << log.Lines()[0];
  EXPECT_TRUE(log.Contains("and 97 more")) << log.Lines()[0];
  // The closing quote is part of the pattern, so it matches k3 alone and not k30 to k39.
  EXPECT_FALSE(log.Contains("\"k3\""));
}

TEST_F(PreferencesTest, WhenTheReadablePartCannotBeSavedItStaysPending) {
  const std::string text = "{\"Agreement\": 1, \"LastStage\": \"3\"}";
  WriteText(path_, text);
  // Fails without touching the path, as a save would that never reached its rename.
  auto failing = [](const fs::path&, std::span<const uint8_t>) -> Status {
    return Fail("disk full");
  };
  ScopedLogCapture log;
  {
    // Loading itself tries to save the kept keys. When that fails, construction still completes,
    // and the store stays dirty so that a later save can write them.
    Preferences prefs(path_, failing);
    EXPECT_EQ(prefs.Keys(), std::vector<std::string>{"Agreement"});
    EXPECT_TRUE(prefs.IsDirty());
    ASSERT_GE(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("not saved yet: "));
    EXPECT_TRUE(log.Contains("disk full"));
  }
  // Read after the store is gone, so the save at destruction has failed as well. The original and
  // the copy set aside both hold the full text, and the unreadable LastStage is not lost.
  EXPECT_EQ(ReadText(path_), text);  // the file is as it was
  EXPECT_EQ(ReadText(dir_ / (std::string(Preferences::kFileName) + ".corrupt-1")), text);
}

TEST_F(PreferencesTest, IntLimitsInTheFileAreAccepted) {
  // Both limits are inclusive, and -0 counts as an integer, so nothing here is set aside.
  WriteText(path_, "{\"hi\": 2147483647, \"lo\": -2147483648, \"zero\": -0}");
  ScopedLogCapture log;
  Preferences prefs(path_);
  EXPECT_EQ(prefs.GetInt("hi"), INT_MAX);
  EXPECT_EQ(prefs.GetInt("lo"), INT_MIN);
  EXPECT_TRUE(prefs.HasKey("zero"));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(fs::exists(path_));
}

TEST_F(PreferencesTest, EarlierCorruptCopiesAreNeverOverwritten) {
  const std::string base = std::string(Preferences::kFileName) + ".corrupt-";
  WriteText(dir_ / (base + "1"), "first");
  WriteText(dir_ / (base + "2"), "second");
  // This is not JSON, so it has to be set aside. Numbers 1 and 2 are taken, which makes 3 the
  // first free one.
  WriteText(path_, "third {");
  ScopedLogCapture log;
  Preferences prefs(path_);
  EXPECT_EQ(ReadText(dir_ / (base + "1")), "first");
  EXPECT_EQ(ReadText(dir_ / (base + "2")), "second");
  EXPECT_EQ(ReadText(dir_ / (base + "3")), "third {");
  EXPECT_TRUE(log.Contains(base + "3"));
}

TEST_F(PreferencesTest, AnOversizedFileIsTreatedAsCorrupt) {
  // The padding is white space, so this is valid JSON that would give a = 1. Only its size is
  // wrong: the padding fills the limit by itself and the other 8 characters go past it.
  WriteText(path_, "{\"a\": 1" + std::string(Preferences::kMaxFileBytes, ' ') + "}");
  ScopedLogCapture log;
  Preferences prefs(path_);
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_TRUE(log.Contains("larger than"));
  EXPECT_TRUE(fs::exists(dir_ / (std::string(Preferences::kFileName) + ".corrupt-1")));
}

TEST_F(PreferencesTest, AnUnreadablePathIsMovedAsideToo) {
  fs::create_directory(path_);  // something that is not a file sits where the file goes
  ScopedLogCapture log;
  Preferences prefs(path_);
  EXPECT_TRUE(log.Contains("is a directory"));
  EXPECT_TRUE(fs::is_directory(dir_ / (std::string(Preferences::kFileName) + ".corrupt-1")));
  // With the directory moved away the path is free, and an ordinary save can create the file
  // there.
  prefs.SetInt("a", 3);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Preferences(path_).GetInt("a"), 3);
}

// Does what an atomic save does up to the rename, then "crashes": a complete temporary
// file is left next to the target and the target is never touched.
Status WriteTemporaryThenCrash(const fs::path& path, std::span<const uint8_t> bytes) {
  // The leftover lies in the target's own directory, where a temporary has to be for a rename to
  // replace the target in one step.
  const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".tmp-1-0");
  std::ofstream(temporary, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return Fail("simulated crash before rename");
}

// Same, but the crash comes half way through writing the temporary.
Status WriteHalfThenCrash(const fs::path& path, std::span<const uint8_t> bytes) {
  // The suffix differs from the one above, so this crash leaves a second leftover instead of
  // overwriting the first.
  const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".tmp-1-1");
  std::ofstream(temporary, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size() / 2));
  return Fail("simulated crash while writing");
}

TEST_F(PreferencesTest, ASaveInterruptedBetweenWriteAndRenameLeavesTheOldFileIntact) {
  {
    Preferences prefs(path_);
    prefs.SetInt("NextStage", 101);
    ASSERT_TRUE(prefs.Save());
  }
  const std::string before = ReadText(path_);

  // Neither crash touches the target, so both rounds start from the save with 101. The second also
  // runs with the first one's leftover already in the directory.
  for (const Preferences::FileWriter& crash : {Preferences::FileWriter(WriteTemporaryThenCrash),
                                               Preferences::FileWriter(WriteHalfThenCrash)}) {
    ScopedLogCapture log;  // outlives the crashed store, whose save at destruction fails too
    Preferences prefs(path_, crash);
    prefs.SetInt("NextStage", 102);
    prefs.SetInt("ClearNormal000101", 1);
    Status saved = prefs.Save();
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.ErrorMessage().find("simulated crash"), std::string::npos);
    EXPECT_TRUE(prefs.IsDirty());  // the changes are still waiting for a good save
    EXPECT_EQ(ReadText(path_), before);

    // The next start reads the previous save, untroubled by the leftover temporary.
    Preferences restarted(path_);
    // The values 102 and ClearNormal000101 existed only in the crashed store and its temporary, so
    // a restart must not see them.
    EXPECT_EQ(restarted.GetInt("NextStage"), 101);
    EXPECT_FALSE(restarted.HasKey("ClearNormal000101"));
    // This has to be checked before prefs is destroyed: its destructor tries the save again, fails
    // and logs that.
    EXPECT_TRUE(log.Lines().empty());
  }

  // A save after the crash goes through.
  Preferences prefs(path_);
  // This store uses the default writer, and both leftovers are still in the directory when it
  // saves.
  prefs.SetInt("NextStage", 103);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Preferences(path_).GetInt("NextStage"), 103);
}

TEST_F(PreferencesTest, AFailedSaveIsRetriedAtDestructionAndReported) {
  int attempts = 0;
  // The counter tells the explicit save, attempt 1, from the one made at destruction, attempt 2.
  auto failing = [&](const fs::path&, std::span<const uint8_t>) -> Status {
    ++attempts;
    return Fail("disk full");
  };
  ScopedLogCapture log;
  {
    Preferences prefs(path_, failing);
    prefs.SetInt("a", 1);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(attempts, 1);
  }
  // A failed Save keeps the store dirty, which is why the destructor tries once more. It has no
  // Status to return, so the log is where that failure shows.
  EXPECT_EQ(attempts, 2);
  EXPECT_TRUE(log.Contains("preferences not saved"));
  EXPECT_TRUE(log.Contains("disk full"));
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(PreferencesTest, UnsavedChangesAreSavedAtDestruction) {
  {
    Preferences prefs(path_);
    // There is no call to Save; leaving the block is what writes the value.
    prefs.SetInt("LikePoint0002", 12);
  }
  EXPECT_EQ(Preferences(path_).GetInt("LikePoint0002"), 12);
}

TEST_F(PreferencesTest, SaveCreatesTheDirectory) {
  // Neither "new" nor "new/data" exists yet, so Save has to create both levels.
  const fs::path nested = dir_ / "new" / "data" / Preferences::kFileName;
  Preferences prefs(nested);
  prefs.SetInt("a", 1);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Preferences(nested).GetInt("a"), 1);
}

TEST_F(PreferencesTest, EveryWriteReachesTheObserver) {
  Preferences prefs(path_);
  std::vector<std::string> seen;
  // Flattens each write to "kind key value". A deletion carries the value 0, and DeleteAll has an
  // empty key as well, which is why its line has two spaces before the 0.
  prefs.SetWriteObserver([&](const Preferences::Write& w) {
    const char* kind = w.kind == Preferences::WriteKind::Set      ? "set"
                       : w.kind == Preferences::WriteKind::Delete ? "delete"
                                                                  : "deleteAll";
    seen.push_back(std::string(kind) + " " + w.key + " " + std::to_string(w.value));
  });
  prefs.SetInt("LastStage", 3);
  prefs.SetInt("LastStage", 3);  // unchanged, still a write the game made
  prefs.DeleteKey("LastStage");
  // Reported although nothing changes: the observer follows the calls made, while IsDirty follows
  // the values.
  prefs.DeleteKey("Missing");
  prefs.DeleteAll();
  prefs.SetInt("Agreement", -1);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"set LastStage 3", "set LastStage 3", "delete LastStage 0",
                                      "delete Missing 0", "deleteAll  0", "set Agreement -1"}));
  EXPECT_EQ(prefs.GetInt("Agreement"), -1);  // the observer sees writes after they happened
}

TEST_F(PreferencesTest, AStoreWithoutAPathKeepsValuesInMemory) {
  // With an empty path, reads and writes work as usual, but Save has nowhere to write and must
  // fail, so that a caller does not take the value as stored.
  Preferences prefs{fs::path()};
  prefs.SetInt("a", 5);
  EXPECT_EQ(prefs.GetInt("a"), 5);
  Status saved = prefs.Save();
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.ErrorMessage().find("memory"), std::string::npos);
}

TEST_F(PreferencesTest, SerializeAndParseAreInverse) {
  // Covers both int limits, an empty key, characters that need escapes and text outside ASCII. The
  // map type, comparator included, has to match what Parse returns for the two to compare.
  const std::map<std::string, int, std::less<>> values = {
      {"", 0}, {"b", INT_MIN}, {"a\"\\\n", INT_MAX}, {"\xE3\x82\xB9", 7}};
  auto parsed = Preferences::Parse(Preferences::Serialize(values));
  ASSERT_TRUE(parsed) << parsed.ErrorMessage();
  EXPECT_EQ(*parsed, values);
  // An empty map gives the braces and a line end, with no line break between them.
  EXPECT_EQ(Preferences::Serialize({}), "{}\n");
}

TEST_F(PreferencesTest, TheProcessWideStoreOpensInTheDataDirectory) {
  // Takes out the store that was installed, if there was one, so that the test can put it back at
  // the end. With none installed, Instance() opens one itself.
  std::unique_ptr<Preferences> previous = Preferences::SetInstance(nullptr);
  // Must come before the first Instance() call below, because that call opens the store and
  // settles its location.
  DataDirectory::SetOverride(dir_ / "data");
  Preferences& store = Preferences::Instance();
  EXPECT_EQ(store.Location(), (dir_ / "data" / Preferences::kFileName).string());
  store.SetInt("NextStage", 7);
  EXPECT_EQ(&Preferences::Instance(), &store);

  // Handing it back saves it when let go, like the program does at exit.
  Preferences::SetInstance(nullptr).reset();
  // The reference named store dangles from here on, since reset() destroyed its object. The saved
  // value is therefore read through a new store.
  DataDirectory::ClearOverride();
  EXPECT_EQ(Preferences(dir_ / "data" / Preferences::kFileName).GetInt("NextStage"), 7);

  auto installed = std::make_unique<Preferences>(dir_ / "other.json");
  // Remembers the address, because the move below leaves installed empty.
  Preferences* raw = installed.get();
  // SetInstance returns the store it replaces, which is null here because the previous one was
  // already handed back.
  EXPECT_EQ(Preferences::SetInstance(std::move(installed)).get(), nullptr);
  EXPECT_EQ(&Preferences::Instance(), raw);
  // Puts back the store found at the start. The returned pointer is a temporary, so the one for
  // other.json is destroyed when this statement ends.
  EXPECT_EQ(Preferences::SetInstance(std::move(previous)).get(), raw);
}

}  // namespace
}  // namespace engine
