/*
 * Exercises WriteFileAtomically, ReadFileBytes and the temporary-name functions, mostly on real
 * files in a temporary directory. A typical test puts something at the target, writes over it,
 * then checks the returned status, what the target now holds and the directory listing, where a
 * leftover temporary would show as an extra name. Targets that have to be refused share one
 * parameterized test, and each case makes its own obstacle before the directory is recorded. The
 * tests of temporary names work on strings alone.
 */
#include "engine/io/AtomicFile.h"

#include <gtest/gtest.h>

#include "support/TempDirectory.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class AtomicFileTest : public testing::Test {
 protected:
  // Tests compare this list exactly, hidden names included, so a temporary that outlives a write
  // makes the comparison fail.
  std::vector<std::string> Entries() const { return temp_.Names(); }

  // The stream is a nameless object destroyed at the end of the statement, which flushes and
  // closes the file before the next step reads or replaces it.
  static void WriteWithStream(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // Must stay declared before dir_, which is initialised from it. GoogleTest builds a new fixture
  // for each test, so tests share no files.
  test::TempDirectory temp_{"atomicfile"};
  fs::path dir_ = temp_.Path();
};

TEST_F(AtomicFileTest, WritesAndReadsBack) {
  const fs::path path = dir_ / "Replay000001.dat";
  Bytes data(10000);
  // The product is cut to 8 bits, so index 37 gives 259 and stores 3. As 7 is odd, the pattern
  // repeats only after 256 bytes.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(WriteFileAtomically(path, data));
  auto read = ReadFileBytes(path, data.size());
  ASSERT_TRUE(read) << read.ErrorMessage();
  EXPECT_EQ(*read, data);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Replay000001.dat"});  // no temporary left
}

TEST_F(AtomicFileTest, ReplacesAnExistingFileWhole) {
  const fs::path path = dir_ / "prefs.json";
  // The old content is far longer than the new, so writing in place without truncating would leave
  // 4997 old bytes behind the three new ones.
  WriteWithStream(path, std::string(5000, 'o'));
  const Bytes shorter = {'n', 'e', 'w'};
  ASSERT_TRUE(WriteFileAtomically(path, shorter));
  EXPECT_EQ(*ReadFileBytes(path, 1 << 20), shorter);
  // Empty input still replaces the file instead of counting as nothing to do. Reading it back with
  // a limit of 0 succeeds because zero bytes do not exceed zero.
  ASSERT_TRUE(WriteFileAtomically(path, {}));
  EXPECT_TRUE(ReadFileBytes(path, 0)->empty());
  EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.json"});
}

TEST_F(AtomicFileTest, ADirectoryInTheWayIsLeftAloneAndNoTemporaryStays) {
  const fs::path target = dir_ / "occupied";
  fs::create_directory(target);
  // Gives the directory content whose survival can be checked after the refusal.
  WriteWithStream(target / "inside", "keep");
  auto status = WriteFileAtomically(target, Bytes{1, 2, 3});
  ASSERT_FALSE(status);
  EXPECT_NE(status.ErrorMessage().find(target.string()), std::string::npos)
      << status.ErrorMessage();
  EXPECT_NE(status.ErrorMessage().find("is a directory"), std::string::npos)
      << status.ErrorMessage();
  EXPECT_EQ(Entries(), std::vector<std::string>{"occupied"});
  EXPECT_EQ(*ReadFileBytes(target / "inside", 100), (Bytes{'k', 'e', 'e', 'p'}));
}

TEST_F(AtomicFileTest, MissingDirectoryIsAnError) {
  const fs::path path = dir_ / "absent" / "file.dat";
  auto status = WriteFileAtomically(path, Bytes{1});
  ASSERT_FALSE(status);
  EXPECT_NE(status.ErrorMessage().find(path.string()), std::string::npos) << status.ErrorMessage();
  // The writer reports the missing parent and does not create it as a side effect.
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

TEST_F(AtomicFileTest, ReadRefusesFilesOverTheLimit) {
  const fs::path path = dir_ / "big.dat";
  WriteWithStream(path, std::string(4097, 'x'));
  // The limit is inclusive: 4097 bytes pass a limit of 4097 and fail one of 4096.
  EXPECT_TRUE(ReadFileBytes(path, 4097));
  auto refused = ReadFileBytes(path, 4096);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.ErrorMessage().find("larger than 4096 bytes"), std::string::npos)
      << refused.ErrorMessage();
}

TEST_F(AtomicFileTest, ReadErrorsNameTheFile) {
  const fs::path missing = dir_ / "Replay000007.dat";
  auto absent = ReadFileBytes(missing, 100);
  ASSERT_FALSE(absent);
  EXPECT_NE(absent.ErrorMessage().find(missing.string()), std::string::npos);
  // On Linux a directory can be opened for reading and only the read fails, so this case is
  // checked for a message that says what is wrong.
  auto directory = ReadFileBytes(dir_, 100);
  ASSERT_FALSE(directory);
  EXPECT_NE(directory.ErrorMessage().find("is a directory"), std::string::npos)
      << directory.ErrorMessage();
}

// Something other than a regular file where the file goes: it is refused and stays as it was.
struct NotAFileCase {
  // Becomes the last part of the test name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* label;
  // Receives the target path and puts the obstacle there. It may also create helper entries beside
  // it, because the directory is listed only afterwards.
  std::function<void(const fs::path&)> make;
  const char* reason;  // a fragment of the message
};

// GoogleTest finds this overload through the argument's namespace and prints the label instead of
// the raw bytes of the struct.
void PrintTo(const NotAFileCase& c, std::ostream* out) { *out << c.label; }

// Binding is what creates the socket's directory entry. The entry stays after the descriptor is
// closed, since nothing unlinks it.
void MakeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, to leave room for the terminating zero. strcpy below does not check the size
  // itself.
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

class AtomicFileTargetTest : public AtomicFileTest,
                             public testing::WithParamInterface<NotAFileCase> {};

TEST_P(AtomicFileTargetTest, IsRefusedAndLeftAsItWas) {
  const fs::path target = dir_ / "out.png";
  GetParam().make(target);
  std::error_code error;
  // Looks at the entry itself and does not follow links, so a link case records "symlink" even
  // when its target is missing or loops. The same check after the write would notice a link
  // replaced by a regular file.
  const fs::file_type before = fs::symlink_status(target, error).type();
  const std::vector<std::string> entries = Entries();

  auto status = WriteFileAtomically(target, Bytes{1, 2, 3});
  ASSERT_FALSE(status);
  const std::string& message = status.ErrorMessage();
  EXPECT_NE(message.find("cannot write '" + target.string() + "'"), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
  // The message has to stay on one line.
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  EXPECT_EQ(fs::symlink_status(target, error).type(), before);
  EXPECT_EQ(Entries(), entries);  // nothing created, no temporary left
}

// The label function gives readable names, such as
// Kinds/AtomicFileTargetTest.IsRefusedAndLeftAsItWas/Fifo, in place of an index.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AtomicFileTargetTest,
    testing::Values(
        NotAFileCase{"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                     "pipe (FIFO)"},
        NotAFileCase{"Socket", MakeSocket, "socket"},
        NotAFileCase{"LinkToADevice", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
                     "character device"},
        NotAFileCase{"LinkToNothing",
                     [](const fs::path& p) { fs::create_symlink(p.parent_path() / "absent", p); },
                     "does not exist"},
        NotAFileCase{"LinkLoop",
                     [](const fs::path& p) {
                       // Two links that point at each other, so following either one never reaches
                       // a file. A link may be created before its target exists, which makes the
                       // first step possible.
                       fs::create_symlink(p.parent_path() / "other", p);
                       fs::create_symlink(p, p.parent_path() / "other");
                     },
                     "loop"},
        NotAFileCase{"LinkToADirectory",
                     [](const fs::path& p) {
                       fs::create_directory(p.parent_path() / "folder");
                       fs::create_directory_symlink(p.parent_path() / "folder", p);
                     },
                     "directory"},
        NotAFileCase{"ReadOnlyFile",
                     [](const fs::path& p) {
                       std::ofstream(p) << "old";
                       // Replaces the whole mode with 0440. This target is a regular file, refused
                       // for its missing write permission and not for its type.
                       fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
                     },
                     "read-only"}),
    [](const testing::TestParamInfo<NotAFileCase>& info) { return info.param.label; });

TEST_F(AtomicFileTest, AReadOnlyFileKeepsItsContent) {
  const fs::path target = dir_ / "kept.png";
  WriteWithStream(target, "old");
  // Renaming over a file needs write permission on the directory only, so a plain rename would
  // replace this one. The refusal depends on the writer looking at the file's own permission. Mode
  // 0400 still lets the owner read it back below.
  fs::permissions(target, fs::perms::owner_read);
  ASSERT_FALSE(WriteFileAtomically(target, Bytes{1}));
  EXPECT_EQ(*ReadFileBytes(target, 100), (Bytes{'o', 'l', 'd'}));
}

TEST_F(AtomicFileTest, ALinkedFileIsReplacedBehindItsLink) {
  fs::create_directory(dir_ / "shots");
  const fs::path real = dir_ / "shots" / "real.png";
  WriteWithStream(real, "old");
  const fs::path link = dir_ / "latest.png";
  fs::create_symlink(real, link);
  // A rename onto the link's own path would turn the link into a regular file and leave real.png
  // old. The checks below rule out both.
  ASSERT_TRUE(WriteFileAtomically(link, Bytes{'n', 'e', 'w'}));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), real);
  EXPECT_EQ(*ReadFileBytes(real, 100), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"latest.png", "shots"}));
  // Entries() lists the top directory only, so the folder of the real file is counted separately
  // to show that no temporary stayed there.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "shots"), fs::directory_iterator()), 1);
}

// The mask drops the file type bits and keeps the permissions with the setuid, setgid and sticky
// bits. stat follows links, so for a link this is the mode of its target.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST_F(AtomicFileTest, AnExistingFileKeepsItsPermissions) {
  // 0664 and 0660 carry a group write bit that a umask of 022 would clear on creation, so they
  // show that the mode is carried over explicitly. 0200 is a file its owner may write but not
  // read.
  for (const mode_t mode : {0600, 0640, 0664, 0200, 0660}) {
    const fs::path target = dir_ / "mode.png";
    WriteWithStream(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ASSERT_TRUE(WriteFileAtomically(target, Bytes{1, 2}));
    EXPECT_EQ(ModeOf(target), mode) << std::oct << mode;
    // Mode 0200 would stop an unprivileged owner from reading the content back, so it is opened up
    // once the mode has been checked.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    EXPECT_EQ(*ReadFileBytes(target, 100), (Bytes{1, 2})) << std::oct << mode;
  }
}

TEST_F(AtomicFileTest, ANewFileTakesTheUsualPermissions) {
  // The mask belongs to the whole process, so it is fixed here and put back after the write. The
  // usual 0666 with the bits of 022 cleared gives the 0644 expected below.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(WriteFileAtomically(dir_ / "new.png", Bytes{1}));
  ::umask(mask);
  EXPECT_EQ(ModeOf(dir_ / "new.png"), 0644u);
}

TEST_F(AtomicFileTest, AnotherUsersFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged writer may write another user's file";
  const fs::path target = dir_ / "theirs.png";
  WriteWithStream(target, "old");
  // The test runs as user 0 here, so a replacement file would belong to 0 unless the writer hands
  // it to the old owner. The group is checked the same way.
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  ASSERT_TRUE(WriteFileAtomically(target, Bytes{7}));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(*ReadFileBytes(target, 100), Bytes{7});
}

TEST(TemporaryFileNameTest, NamesTheWriterAndIsReadBack) {
  EXPECT_EQ(TemporaryFileName("preferences.json", 4242, 7), ".preferences.json.tmp-4242-7");
  EXPECT_EQ(TemporaryFileWriter(TemporaryFileName("Replay000101.dat", 31, 0)), 31);
  // The file name may itself look like a temporary. The last suffix counts, so the writer is 5 and
  // not 3.
  EXPECT_EQ(TemporaryFileWriter(".a.tmp-3-4.tmp-5-6"), 5);
  // Names that differ from the generated form, for instance by a missing leading dot, an empty
  // file name, a missing number, a sign, an id of zero, a leading zero, a trailing letter or an id
  // too large for 64 bits. A second number of plain 0 is valid, as shown above, while 03 is not.
  for (const char* other :
       {"preferences.json", ".preferences.json", ".preferences.json.tmp-", ".x.tmp-12",
        ".x.tmp-12-", ".x.tmp--1-0", ".x.tmp-0-0", ".x.tmp-012-0", ".x.tmp-12-03", ".x.tmp-12-3a",
        "x.tmp-12-3", "..tmp-12-3", ".x.tmp-99999999999999999999-0", ".x.tmp-+5-0"}) {
    EXPECT_EQ(TemporaryFileWriter(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace engine
