/*
 * Checks the sweep that removes temporary files whose writer no longer runs. Each test plants
 * entries in a fresh directory, many of them named with TemporaryFileName, runs
 * RemoveStaleTemporaryFiles and compares what it reports with what is left on disk. The sweep
 * takes a function that says whether a process id is alive. Most tests pass a fixed answer, so no
 * real process matters, and the last one leaves the question to the system.
 */
#include "engine/io/StaleTemporaryFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "support/TempDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr long kDead = 4242;
constexpr long kAlive = 1717;

// Only kAlive counts as running, so the outcome does not depend on which ids the machine happens
// to use.
bool Alive(long pid) { return pid == kAlive; }

class StaleTemporaryFilesTest : public testing::Test {
 protected:
  // Creates the file at once and returns its full path, the form in which the sweep reports what
  // it removed.
  fs::path Make(const std::string& name, const std::string& text = "partial") {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  std::vector<std::string> Entries() const { return temp_.Names(); }

  test::TempDirectory temp_{"sweep"};
  fs::path dir_ = temp_.Path();
};

TEST_F(StaleTemporaryFilesTest, RemovesOnlyTheTemporariesOfDeadWriters) {
  const fs::path stalePrefs = Make(TemporaryFileName("preferences.json", kDead, 0));
  const fs::path staleReplay = Make(TemporaryFileName("Replay000101.dat", kDead, 3));
  // Each name misses some condition for removal. The first has a living writer; the near misses
  // lack the second number, lack the leading dot or end in a letter instead of a number.
  const std::vector<std::string> kept = {
      TemporaryFileName("preferences.json", kAlive, 1),  // a save under way
      "preferences.json",
      "preferences.json.corrupt-1",
      "Replay000101.dat",
      "analytics.log",
      ".preferences.json.tmp-" + std::to_string(kDead),  // not our form
      "preferences.json.tmp-" + std::to_string(kDead) + "-0",
      ".notes.tmp-" + std::to_string(kDead) + "-x",
  };
  for (const std::string& name : kept) Make(name);

  const TemporarySweep sweep = RemoveStaleTemporaryFiles(dir_, Alive);
  // The replay comes first because an uppercase R sorts before a lowercase p.
  EXPECT_EQ(sweep.removed, (std::vector<fs::path>{staleReplay, stalePrefs}));  // sorted
  EXPECT_TRUE(sweep.failures.empty());
  std::vector<std::string> expected = kept;
  // Entries() returns the names in sorted order, so the expected list has to be sorted as well.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
}

TEST_F(StaleTemporaryFilesTest, NeverTouchesWhatIsNotAPlainFileOfOurs) {
  // Names of the temporary form, but a folder, a link (and what it points to) and a pipe.
  const std::string folder = TemporaryFileName("folder", kDead, 0);
  fs::create_directory(dir_ / folder);
  std::ofstream(dir_ / folder / "inside") << "keep";
  const fs::path target = Make("target.png");
  // The name alone would qualify all three entries for removal, so their type has to protect them.
  // The link's target has an ordinary name and must survive too.
  fs::create_symlink(target, dir_ / TemporaryFileName("link", kDead, 0));
  ASSERT_EQ(::mkfifo((dir_ / TemporaryFileName("pipe", kDead, 0)).c_str(), 0600), 0);
  const std::vector<std::string> before = Entries();

  const TemporarySweep sweep = RemoveStaleTemporaryFiles(dir_, Alive);
  EXPECT_TRUE(sweep.removed.empty());
  EXPECT_EQ(Entries(), before);
  EXPECT_TRUE(fs::exists(dir_ / folder / "inside"));
}

TEST_F(StaleTemporaryFilesTest, LeavesAnotherUsersFileAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged test can make a file of another user";
  const fs::path theirs = Make(TemporaryFileName("preferences.json", kDead, 0));
  // The name has the right form and its writer counts as dead, so the foreign owner is the only
  // reason left to keep the file.
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  EXPECT_TRUE(RemoveStaleTemporaryFiles(dir_, Alive).removed.empty());
  EXPECT_TRUE(fs::exists(theirs));
}

TEST_F(StaleTemporaryFilesTest, DoesNotLookIntoFolders) {
  fs::create_directory(dir_ / "sub");
  // The same file directly in dir_ would be removed; one level down it stays.
  const fs::path nested = dir_ / "sub" / TemporaryFileName("preferences.json", kDead, 0);
  std::ofstream(nested) << "x";
  EXPECT_TRUE(RemoveStaleTemporaryFiles(dir_, Alive).removed.empty());
  EXPECT_TRUE(fs::exists(nested));
}

TEST_F(StaleTemporaryFilesTest, AMissingDirectoryHasNothingToSweep) {
  // A directory that does not exist yet is no failure, and the sweep does not create it.
  const TemporarySweep sweep = RemoveStaleTemporaryFiles(dir_ / "absent", Alive);
  EXPECT_TRUE(sweep.removed.empty());
  EXPECT_TRUE(sweep.failures.empty());
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

TEST_F(StaleTemporaryFilesTest, AFileInPlaceOfTheDirectoryIsReported) {
  const fs::path file = Make("not-a-folder");
  // Unlike a missing directory, a path that exists but is no directory gives exactly one failure,
  // and its text names the path.
  const TemporarySweep sweep = RemoveStaleTemporaryFiles(file, Alive);
  ASSERT_EQ(sweep.failures.size(), 1u);
  EXPECT_NE(sweep.failures[0].find(file.string()), std::string::npos) << sweep.failures[0];
}

TEST_F(StaleTemporaryFilesTest, AsksTheSystemWhoIsAlive) {
  // Our own process runs; an id above any the system hands out does not.
  const fs::path ours = Make(TemporaryFileName("preferences.json", ::getpid(), 0));
  // The largest signed 32-bit value, well beyond the highest process id Linux allows.
  const fs::path gone = Make(TemporaryFileName("preferences.json", 2147483647, 0));
  // Called without a function, the sweep uses its own check for running processes.
  const TemporarySweep sweep = RemoveStaleTemporaryFiles(dir_);
  EXPECT_EQ(sweep.removed, std::vector<fs::path>{gone});
  EXPECT_TRUE(fs::exists(ours));
}

}  // namespace
}  // namespace engine
