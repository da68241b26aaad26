/*
 * Checks the storage backends against one contract, then the desktop backend on real files, then
 * the installed instance. The contract tests run for the memory, desktop and mirrored backends
 * alike, through the Storage front and a factory in BackendCase. The desktop tests write and read
 * files directly beside the storage, so they see what is on disk and not just what the storage
 * reports. The last tests follow a changing data directory and nested scopes that swap the
 * instance.
 */
#include "engine/storage/Storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/prefs/Preferences.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/MemoryStorage.h"
#include "engine/storage/MirroredStorage.h"
#include "engine/storage/ScopedStorage.h"
#include "support/TempDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A failed read becomes its message in angle brackets, which no expected text here looks like, so
// the comparison fails and shows why.
std::string TextOf(const Result<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<" + bytes.ErrorMessage() + ">";
}

// A mirror that keeps everything it is told and remembers nothing.
class NoMirror final : public StorageMirror {
 public:
  std::string Where() const override { return "nowhere"; }
  Status Open() override { return Done{}; }
  Status Put(std::string_view, std::span<const std::uint8_t>, bool) override { return Done{}; }
  Status Remove(std::string_view) override { return Done{}; }
};

// The contract every backend keeps, run on each of them.
struct BackendCase {
  std::string name;
  // Gets the test's temporary directory; of the backends below, just the desktop one uses it.
  std::function<std::shared_ptr<StorageBackend>(const fs::path&)> make;
};

class StorageContractTest : public testing::TestWithParam<BackendCase> {
 protected:
  // Must stay above storage_: its path is needed to build the backend, and being destroyed last it
  // outlives the backend.
  test::TempDirectory temp_{"storage"};
  Storage storage_{GetParam().make(temp_.Path())};
};

TEST_P(StorageContractTest, WritesReplaceAndAppendsAddToTheEnd) {
  EXPECT_FALSE(storage_.Exists("preferences.json"));
  ASSERT_TRUE(storage_.WriteText("preferences.json", "{\"a\": 1}\n"));
  // Shorter than the first text, so a write that did not cut the old content would leave a tail
  // behind.
  ASSERT_TRUE(storage_.WriteText("preferences.json", "{}\n"));
  EXPECT_TRUE(storage_.Exists("preferences.json"));
  EXPECT_EQ(TextOf(storage_.Read("preferences.json", 100)), "{}\n");

  // The entry does not exist yet; appending creates it.
  ASSERT_TRUE(storage_.AppendText("analytics.log", "one\n"));
  ASSERT_TRUE(storage_.AppendText("analytics.log", "two\n"));
  EXPECT_EQ(TextOf(storage_.Read("analytics.log", 100)), "one\ntwo\n");
}

// The limit is inclusive: ten bytes can be read with a limit of 10. With a limit of 9 the read
// fails and does not hand back a shortened text.
TEST_P(StorageContractTest, ReadingWhatIsMissingOrTooLargeFails) {
  EXPECT_FALSE(storage_.Read("Replay000001.dat", 100));
  ASSERT_TRUE(storage_.WriteText("Replay000001.dat", "0123456789"));
  EXPECT_FALSE(storage_.Read("Replay000001.dat", 9));
  EXPECT_EQ(TextOf(storage_.Read("Replay000001.dat", 10)), "0123456789");
}

TEST_P(StorageContractTest, ListsOnlyNamesMatchingThePatternSorted) {
  // No match is a success with an empty list, not an error.
  EXPECT_EQ(*storage_.List("Replay*.dat"), std::vector<std::string>{});
  // The names are written out of order to show the sorting. "Replay000002.dat.bak" and
  // "MyReplay000003.dat" contain a match, but the pattern has to cover the whole name.
  for (const char* name : {"Replay000101.dat", "Replay000001.dat", "analytics.log",
                           "preferences.json", "Replay000002.dat.bak", "MyReplay000003.dat"}) {
    ASSERT_TRUE(storage_.WriteText(name, "x"));
  }
  EXPECT_EQ(*storage_.List("Replay*.dat"),
            (std::vector<std::string>{"Replay000001.dat", "Replay000101.dat"}));
  // A pattern without a star matches that one name.
  EXPECT_EQ(*storage_.List("preferences.json"), std::vector<std::string>{"preferences.json"});
}

TEST_P(StorageContractTest, DeleteRemovesOneEntryAndFailsForAMissingOne) {
  ASSERT_TRUE(storage_.WriteText("Replay000001.dat", "x"));
  ASSERT_TRUE(storage_.WriteText("analytics.log", "y"));
  ASSERT_TRUE(storage_.Delete("Replay000001.dat"));
  EXPECT_FALSE(storage_.Exists("Replay000001.dat"));
  EXPECT_TRUE(storage_.Exists("analytics.log"));
  // Deleting the same name twice fails the second time, so a caller can tell that nothing was
  // there.
  EXPECT_FALSE(storage_.Delete("Replay000001.dat"));
}

// Rename has three outcomes: an error, a success holding false when the new name is taken, and a
// success holding true when it was done. Callers have to look at both the Result and its value.
TEST_P(StorageContractTest, RenameNeverReplacesAnEntry) {
  ASSERT_TRUE(storage_.WriteText("p.json", "new"));
  ASSERT_TRUE(storage_.WriteText("p.json.corrupt-1", "old"));
  auto taken = storage_.Rename("p.json", "p.json.corrupt-1", RenameMode::Move);
  ASSERT_TRUE(taken);
  EXPECT_FALSE(*taken);
  EXPECT_EQ(TextOf(storage_.Read("p.json.corrupt-1", 10)), "old");

  // Works because the refused rename above left "p.json" in place.
  auto kept = storage_.Rename("p.json", "p.json.corrupt-2", RenameMode::KeepOriginal);
  ASSERT_TRUE(kept && *kept);
  EXPECT_EQ(TextOf(storage_.Read("p.json", 10)), "new");
  EXPECT_EQ(TextOf(storage_.Read("p.json.corrupt-2", 10)), "new");

  auto moved = storage_.Rename("p.json", "p.json.corrupt-3", RenameMode::Move);
  ASSERT_TRUE(moved && *moved);
  EXPECT_FALSE(storage_.Exists("p.json"));
  EXPECT_EQ(TextOf(storage_.Read("p.json.corrupt-3", 10)), "new");
}

// Covers an empty name, both kinds of slash, the parent directory and a control character. Reading
// and checking for such a name are refused too, not just writing.
TEST_P(StorageContractTest, NamesThatCouldLeaveTheStorageAreRefused) {
  for (const char* name :
       {"", "../preferences.json", "sub/Replay000001.dat", "a\\b", "..", "a\nb"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(storage_.WriteText(name, "x"));
    EXPECT_FALSE(storage_.AppendText(name, "x"));
    EXPECT_FALSE(storage_.Read(name, 10));
    EXPECT_FALSE(storage_.Delete(name));
    EXPECT_FALSE(storage_.Exists(name));
  }
  // Patterns follow the same rule as names, so listing cannot reach outside either.
  EXPECT_FALSE(storage_.List("../*"));
  EXPECT_FALSE(storage_.List(""));
  // This is where "../preferences.json" would have landed from the temporary directory. The check
  // needs the parent directory to hold no such file beforehand.
  EXPECT_FALSE(fs::exists(temp_.Path().parent_path() / "preferences.json"));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, StorageContractTest,
    testing::Values(
        BackendCase{"Memory", [](const fs::path&) { return std::make_shared<MemoryStorage>(); }},
        BackendCase{"Desktop",
                    [](const fs::path& dir) { return std::make_shared<DesktopStorage>(dir); }},
        BackendCase{"Mirrored",
                    [](const fs::path&) {
                      // Starts empty with a mirror that accepts everything, so what the tests read
                      // back comes from the backend's own entries.
                      return std::make_shared<MirroredStorage>(MirroredStorage::Entries{},
                                                               std::make_unique<NoMirror>());
                    }}),
    [](const testing::TestParamInfo<BackendCase>& info) { return info.param.name; });

// --- the desktop backend on files that are already there ---------------------------

class DesktopStorageTest : public testing::Test {
 protected:
  // Writes past the storage, as if the file had been there before. Binary mode keeps the bytes as
  // given, and the stream closes at the end of the statement, so the file is complete for the next
  // line. Missing folders are not created.
  void Make(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // A file that cannot be opened gives an empty string, not an error.
  std::string FileText(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  test::TempDirectory temp_{"desktop-storage"};
  // The order of these members matters: the directory is made first, then its path is taken, then
  // the storage is built on that path.
  fs::path dir_ = temp_.Path();
  Storage storage_{std::make_shared<DesktopStorage>(dir_)};
};

TEST_F(DesktopStorageTest, FilesOfAnEarlierVersionAreReadUnderTheirOwnNames) {
  Make("preferences.json", "{\n  \"LastStage\": 205,\n  \"NextStage\": 206\n}\n");
  // The length is given because the last byte is zero; built from the literal alone, the string
  // would end before it.
  Make("Replay000205.dat", std::string("\x1f\x8b\x08\x00", 4));
  Make("analytics.log", "{\"event\":\"ClearPrologue\",\"fields\":{}}\n");

  Preferences prefs(storage_, Preferences::kFileName);
  // The fallback of -1 differs from the stored value, so a key that was not read would show.
  EXPECT_EQ(prefs.GetInt("LastStage", -1), 205);
  EXPECT_EQ(prefs.GetInt("NextStage"), 206);
  EXPECT_EQ(prefs.Location(), (dir_ / "preferences.json").string());
  EXPECT_EQ(TextOf(storage_.Read("Replay000205.dat", 10)), std::string("\x1f\x8b\x08\x00", 4));
  ASSERT_TRUE(storage_.AppendText("analytics.log", "{\"event\":\"BeginEnding\",\"fields\":{}}\n"));
  EXPECT_EQ(FileText("analytics.log"),
            "{\"event\":\"ClearPrologue\",\"fields\":{}}\n"
            "{\"event\":\"BeginEnding\",\"fields\":{}}\n");

  // A save keeps the file where it was, with the same format.
  prefs.SetInt("NextStage", 207);
  ASSERT_TRUE(prefs.Save());
  // One number changed; the other key, the order of the keys and the indentation are as before.
  EXPECT_EQ(FileText("preferences.json"), "{\n  \"LastStage\": 205,\n  \"NextStage\": 207\n}\n");
  // The names come in byte order, with capitals before small letters.
  EXPECT_EQ(temp_.Names(), (std::vector<std::string>{"Replay000205.dat", "analytics.log",
                                                     "preferences.json"}));  // no temporaries
}

TEST_F(DesktopStorageTest, ListingSkipsHiddenTemporariesFoldersAndLinks) {
  Make("Replay000001.dat", "a");
  // The name a write by process 77 would use for its unfinished file. A listing must not offer
  // such partial content.
  Make(TemporaryFileName("Replay000002.dat", 77, 0), "partial");
  // A folder whose name fits the pattern; the name alone is not enough to be listed.
  fs::create_directory(dir_ / "Replay000003.dat");
  // The link leads to a regular file and is still skipped.
  fs::create_symlink(dir_ / "Replay000001.dat", dir_ / "Replay000004.dat");
  fs::create_directory(dir_ / "old");
  // Fits the pattern one level down, which shows that listing does not enter folders.
  std::ofstream(dir_ / "old" / "Replay000005.dat") << "b";
  EXPECT_EQ(*storage_.List("Replay*.dat"), std::vector<std::string>{"Replay000001.dat"});
}

TEST_F(DesktopStorageTest, WritesCreateTheDirectoryAndRefuseWhatIsNotAFile) {
  Storage nested(std::make_shared<DesktopStorage>(dir_ / "new" / "data"));
  // The directory does not exist at this point; that counts as an empty storage, not as a failure.
  EXPECT_EQ(*nested.List("*"), std::vector<std::string>{});  // nothing saved yet
  // Creates both missing levels, "new" and "data", on the way.
  ASSERT_TRUE(nested.WriteText("Replay000001.dat", "x"));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "new" / "data" / "Replay000001.dat"));

  // A folder now sits where the log file should be. The append must fail with a message that says
  // so and not with a bare error.
  fs::create_directory(dir_ / "analytics.log");
  auto refused = storage_.AppendText("analytics.log", "x");
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.ErrorMessage().find("directory"), std::string::npos);
}

TEST_F(DesktopStorageTest, LeftoversOfEndedRunsAreRemovedAndNothingElse) {
  // No process has this id; the sweep sees its writer gone.
  const std::string stale = TemporaryFileName("preferences.json", 2147480000L, 0);
  Make(stale, "partial");
  Make("preferences.json", "{}\n");
  // Hidden, but not named like a temporary file. The sweep must go by the full form of the name,
  // not by the leading dot.
  Make(".hidden", "mine");
  const StorageSweep sweep = storage_.RemoveLeftovers();
  // The sweep reports plain names, not paths.
  EXPECT_EQ(sweep.removed, std::vector<std::string>{stale});
  EXPECT_TRUE(sweep.failures.empty());
  EXPECT_EQ(temp_.Names(), (std::vector<std::string>{".hidden", "preferences.json"}));
}

// A backend built without a path asks for the data directory when it is used, not when it is
// built. The override is set after construction and changed between the writes, and each file
// lands in the directory of its moment.
TEST_F(DesktopStorageTest, TheDefaultFollowsTheDataDirectory) {
  Storage data(std::make_shared<DesktopStorage>());
  DataDirectory::SetOverride(dir_ / "first");
  ASSERT_TRUE(data.WriteText("Replay000001.dat", "1"));
  DataDirectory::SetOverride(dir_ / "second");
  ASSERT_TRUE(data.WriteText("Replay000001.dat", "2"));
  EXPECT_EQ(data.Location("Replay000001.dat"), (dir_ / "second" / "Replay000001.dat").string());
  // The override is static state that other tests share. The two checks below read through dir_
  // and do not depend on it.
  DataDirectory::ClearOverride();
  EXPECT_EQ(FileText("first/Replay000001.dat"), "1");
  EXPECT_EQ(FileText("second/Replay000001.dat"), "2");
}

TEST(StorageInstanceTest, AnInstalledBackendServesUntilItsScopeEnds) {
  // Held by the test as well, so its entries can still be read after the scope has ended.
  auto outer = std::make_shared<MemoryStorage>();
  {
    ScopedStorage scoped(outer);
    ASSERT_TRUE(Storage::Instance().WriteText("a", "1"));
    {
      // Scopes nest: the inner one serves until its block closes, then the outer backend takes
      // over again. That is why "b" is absent from outer while "c" is there.
      ScopedStorage inner(std::make_shared<MemoryStorage>());
      ASSERT_TRUE(Storage::Instance().WriteText("b", "2"));
    }
    ASSERT_TRUE(Storage::Instance().WriteText("c", "3"));
  }
  EXPECT_EQ(outer->Text("a"), "1");
  EXPECT_FALSE(outer->Text("b"));
  EXPECT_EQ(outer->Text("c"), "3");
  EXPECT_EQ(Storage::Install(nullptr), nullptr);  // the default is back
}

}  // namespace
}  // namespace engine
