/*
 * Checks that AppendToFile creates a missing file, extends an existing one, follows symbolic
 * links, and refuses other targets with an error that names the path and the reason. Tests work in
 * a temporary directory of their own and read the contents back to compare them.
 */
#include "engine/io/AppendFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "support/TempDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

class AppendFileTest : public testing::Test {
 protected:
  test::TempDirectory temp_{"append"};
  // Initialised from temp_, which therefore has to be declared first.
  fs::path dir_ = temp_.Path();
};

TEST_F(AppendFileTest, CreatesTheFileThenAddsToItsEnd) {
  const fs::path log = dir_ / "analytics.log";
  ASSERT_TRUE(AppendToFile(log, BytesOf("one\n")));
  ASSERT_TRUE(AppendToFile(log, BytesOf("two\n")));
  // Appending nothing succeeds and leaves the contents as they are.
  ASSERT_TRUE(AppendToFile(log, {}));
  EXPECT_EQ(*ReadFileBytes(log, 100), BytesOf("one\ntwo\n"));
}

TEST_F(AppendFileTest, WritesThroughALinkToAFile) {
  const fs::path real = dir_ / "real.log";
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // append.
  std::ofstream(real) << "old\n";
  fs::create_symlink(real, dir_ / "link.log");
  ASSERT_TRUE(AppendToFile(dir_ / "link.log", BytesOf("new\n")));
  // The link must remain a link: putting a new file in its place would leave real.log without the
  // added line.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.log"));
  EXPECT_EQ(*ReadFileBytes(real, 100), BytesOf("old\nnew\n"));
}

TEST_F(AppendFileTest, RefusesWhatIsNotAWritableFileWithoutWaiting) {
  // A pipe with no reader would block an ordinary open for good.
  const fs::path pipe = dir_ / "pipe.log";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path readOnly = dir_ / "read-only.log";
  std::ofstream(readOnly) << "keep\n";
  fs::permissions(readOnly, fs::perms::owner_read);
  struct Case {
    fs::path path;
    const char* reason;
  };
  for (const Case& c : {Case{pipe, "pipe"}, Case{readOnly, "read-only"}, Case{dir_, "directory"},
                        Case{dir_ / "absent" / "a.log", "No such file"}}) {
    auto status = AppendToFile(c.path, BytesOf("x\n"));
    ASSERT_FALSE(status) << c.path;
    EXPECT_NE(status.ErrorMessage().find("cannot append to '" + c.path.string() + "'"),
              std::string::npos)
        << status.ErrorMessage();
    EXPECT_NE(status.ErrorMessage().find(c.reason), std::string::npos) << status.ErrorMessage();
  }
  EXPECT_EQ(*ReadFileBytes(readOnly, 100), BytesOf("keep\n"));
  // A missing parent directory is an error and is not created along the way.
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

}  // namespace
}  // namespace engine
