/*
 * Checks the helpers that match, list, delete and create file system entries and that vet file
 * names. The matching and naming functions are fed plain strings, the others work on real entries
 * in a temporary directory. One rule runs through the tests: a pattern or file name is a single
 * path component and must not lead out of its directory. Failures are checked for their message
 * too, which has to name the path, pattern or name at fault.
 */
#include "engine/io/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include "support/TempDirectory.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct PatternCase {
  std::string name;
  std::string pattern;
  bool matches;
};

TEST(FileSystemTest, MatchesFilePattern) {
  // The pattern has to cover the whole name: '*' takes any run of characters and '?' exactly one.
  // For "abbbc" against "a*b*c" the first star can stay empty, the b takes one letter and the
  // second star takes "bb". The two long names at the end differ only in their last letter, and a
  // matcher that tries every way to split the run among the stars would take extremely long to
  // reject the first.
  const std::vector<PatternCase> cases = {
      {"Replay000001.dat", "Replay*.dat", true},
      {"Replay.dat", "Replay*.dat", true},  // '*' may be empty
      {"Replay000001.dat.bak", "Replay*.dat", false},
      {"Replay000001.data", "Replay*.dat", false},
      {"replay000001.dat", "Replay*.dat", false},  // case matters
      {"XReplay1.dat", "Replay*.dat", false},
      {"Replay1.dat.dat", "Replay*.dat", true},  // backtracks to the last ".dat"
      {"a", "?", true},
      {"", "?", false},
      {"ab", "?", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"abbbc", "a*b*c", true},
      {"ac", "a*b*c", false},
      {"anything", "*", true},
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"a[1].dat", "a[1].dat", true},  // no character classes: brackets are plain
      {"a1.dat", "a[1].dat", false},
      {".hidden", "*", false},  // a leading dot is matched only by a dot
      {".Replay000001.dat.tmp-1-0", "*Replay*", false},
      {".hidden", "?hidden", false},
      {".hidden", ".*", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "a*a*a*a*a*a*a*a*a*c", false},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", "a*a*a*a*a*a*a*a*a*c", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.matches)
        << "'" << c.name << "' against '" << c.pattern << "'";
  }
}

class FileSystemDirTest : public testing::Test {
 protected:
  void Touch(const fs::path& path, const std::string& text = "x") {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Keeps the order of the paths, so comparing the names also checks the sorting.
  static std::vector<std::string> Names(const std::vector<fs::path>& paths) {
    std::vector<std::string> names;
    for (const auto& p : paths) names.push_back(p.filename().string());
    return names;
  }

  test::TempDirectory temp_{"filesystem"};
  fs::path dir_ = temp_.Path();
};

TEST_F(FileSystemDirTest, ListsMatchingRegularFilesSortedWithoutRecursion) {
  // Created out of order, because a directory may return its entries in any order and the result
  // has to be sorted regardless.
  for (const char* name : {"Replay000010.dat", "Replay000002.dat", "Replay000001.dat", "Other.dat",
                           "Replay000003.dat.bak", ".Replay000007.dat.tmp-1-0"}) {
    Touch(dir_ / name);
  }
  fs::create_directory(dir_ / "Replay000004.dat");  // a directory with a matching name
  fs::create_directory(dir_ / "sub");
  Touch(dir_ / "sub" / "Replay000005.dat");
  Touch(dir_ / "elsewhere.bin");
  // The link leads to a regular file and its name matches, yet it is not listed: the type of the
  // entry itself decides, not that of its target.
  fs::create_symlink(dir_ / "elsewhere.bin", dir_ / "Replay000006.dat");

  auto listed = ListFiles(dir_, "Replay*.dat");
  ASSERT_TRUE(listed) << listed.ErrorMessage();
  EXPECT_EQ(Names(*listed),
            (std::vector<std::string>{"Replay000001.dat", "Replay000002.dat", "Replay000010.dat"}));
  // The results carry the directory that was passed in and can be opened without joining them
  // again.
  for (const auto& path : *listed) EXPECT_EQ(path.parent_path(), dir_);

  // No match is a success with an empty list, unlike a missing directory, which is an error.
  auto none = ListFiles(dir_, "Nothing*.dat");
  ASSERT_TRUE(none) << none.ErrorMessage();
  EXPECT_TRUE(none->empty());
}

TEST_F(FileSystemDirTest, APatternIsNeverAPath) {
  fs::create_directory(dir_ / "sub");
  Touch(dir_ / "sub" / "Replay000001.dat");
  // The explicit length of 12 keeps the zero byte inside the string; without it the pattern would
  // end after "Replay". Each of these is refused outright, even where it would match an existing
  // file as a path.
  for (const std::string& pattern : std::vector<std::string>{"sub/Replay*.dat", "../*", "/etc/*",
                                                             std::string("Replay\0*.dat", 12)}) {
    auto listed = ListFiles(dir_ / "sub", pattern);
    ASSERT_FALSE(listed) << pattern;
    EXPECT_NE(listed.ErrorMessage().find("pattern"), std::string::npos) << listed.ErrorMessage();
  }
}

TEST_F(FileSystemDirTest, ListingAMissingDirectoryNamesIt) {
  auto listed = ListFiles(dir_ / "missing", "*");
  ASSERT_FALSE(listed);
  EXPECT_NE(listed.ErrorMessage().find((dir_ / "missing").string()), std::string::npos);
}

TEST_F(FileSystemDirTest, DeleteFileRemovesFilesOnly) {
  Touch(dir_ / "Replay000001.dat");
  EXPECT_TRUE(DeleteFile(dir_ / "Replay000001.dat"));
  EXPECT_FALSE(fs::exists(dir_ / "Replay000001.dat"));

  // Deleting what is already gone is an error, so a caller that does not mind has to handle it.
  Status again = DeleteFile(dir_ / "Replay000001.dat");
  ASSERT_FALSE(again);
  EXPECT_NE(again.ErrorMessage().find("Replay000001.dat"), std::string::npos);

  fs::create_directory(dir_ / "folder");
  // Shows after the refusal that the content of the folder was not removed either.
  Touch(dir_ / "folder" / "inside");
  EXPECT_FALSE(DeleteFile(dir_ / "folder"));
  EXPECT_TRUE(fs::exists(dir_ / "folder" / "inside"));

  // A link goes, its target stays.
  Touch(dir_ / "target", "keep me");
  fs::create_symlink(dir_ / "target", dir_ / "link");
  EXPECT_TRUE(DeleteFile(dir_ / "link"));
  // symlink_status examines the link itself, so the answer does not depend on the target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "link")));
  EXPECT_TRUE(fs::exists(dir_ / "target"));
}

TEST_F(FileSystemDirTest, CreateDirectoriesMakesTheParentsAndNamesWhatIsInTheWay) {
  const fs::path nested = dir_ / "a" / "b" / "c";
  ASSERT_TRUE(CreateDirectories(nested));
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_TRUE(CreateDirectories(nested));  // already there
  std::ofstream(dir_ / "file") << "x";
  // The second path fails because its parent is a file. The message still has to contain the full
  // path that was asked for, not just the parent.
  for (const fs::path& blocked : {dir_ / "file", dir_ / "file" / "below"}) {
    auto status = CreateDirectories(blocked);
    ASSERT_FALSE(status) << blocked;
    EXPECT_NE(status.ErrorMessage().find(blocked.string()), std::string::npos)
        << status.ErrorMessage();
  }
}

TEST(FileSystemTest, SafeFileNameRefusesPathsAndOddCharacters) {
  // A leading dot, single dots within the name and bytes above 0x7F are all accepted, and the name
  // comes back unchanged.
  for (const std::string name : {"Replay000001.dat", "a.b", "preferences.json.corrupt-2",
                                 "\xE3\x82\xB9\xE3\x83\x86.dat", ".hidden"}) {
    auto safe = SafeFileName(name);
    ASSERT_TRUE(safe) << safe.ErrorMessage();
    EXPECT_EQ(*safe, name);
  }
  // Both kinds of slash are refused, and so is ".." anywhere, even in "x..y", where it would not
  // climb. The length of 3 keeps the zero byte in the last name.
  for (const std::string& name :
       std::vector<std::string>{"", ".", "..", "../Replay.dat", "a/b", "/etc/passwd", "a\\b",
                                "x..y", "a\nb", std::string("a\0b", 3)}) {
    auto safe = SafeFileName(name);
    EXPECT_FALSE(safe) << "accepted '" << name << "'";
    // EXPECT_FALSE does not end the test, so the error text is read only when there is an error.
    if (!safe) {
      EXPECT_NE(safe.ErrorMessage().find("unsafe file name"), std::string::npos);
    }
  }
}

TEST(FileSystemTest, JoinFileNameBuildsOnlySafePaths) {
  auto joined = JoinFileName("/data/railbook", "Replay000203.dat");
  ASSERT_TRUE(joined) << joined.ErrorMessage();
  EXPECT_EQ(*joined, fs::path("/data/railbook/Replay000203.dat"));

  // Joined without a check, this name would climb out of the directory. The message repeats the
  // rejected name in full.
  auto escaped = JoinFileName("/data/railbook", "../../home/.bashrc");
  ASSERT_FALSE(escaped);
  EXPECT_NE(escaped.ErrorMessage().find("../../home/.bashrc"), std::string::npos);
}

}  // namespace
}  // namespace engine
