#include "engine/io/AtomicFile.h"

#include <gtest/gtest.h>

#include "support/TempDirectory.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class AtomicFileTest : public testing::Test {
 protected:
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static void WriteWithStream(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  test::TempDirectory temp_{"atomicfile"};
  fs::path dir_ = temp_.Path();
};

TEST_F(AtomicFileTest, WritesAndReadsBack) {
  const fs::path path = dir_ / "Replay000001.dat";
  Bytes data(10000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(WriteFileAtomically(path, data));
  auto read = ReadFileBytes(path, data.size());
  ASSERT_TRUE(read) << read.ErrorMessage();
  EXPECT_EQ(*read, data);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Replay000001.dat"});  // no temporary left
}

TEST_F(AtomicFileTest, ReplacesAnExistingFileWhole) {
  const fs::path path = dir_ / "prefs.json";
  WriteWithStream(path, std::string(5000, 'o'));
  const Bytes shorter = {'n', 'e', 'w'};
  ASSERT_TRUE(WriteFileAtomically(path, shorter));
  EXPECT_EQ(*ReadFileBytes(path, 1 << 20), shorter);
  ASSERT_TRUE(WriteFileAtomically(path, {}));
  EXPECT_TRUE(ReadFileBytes(path, 0)->empty());
  EXPECT_EQ(Entries(), std::vector<std::string>{"prefs.json"});
}

TEST_F(AtomicFileTest, FailedRenameLeavesTargetAndNoTemporary) {
  // A directory cannot be replaced by a file: the rename fails after the data is written.
  const fs::path target = dir_ / "occupied";
  fs::create_directory(target);
  WriteWithStream(target / "inside", "keep");
  auto status = WriteFileAtomically(target, Bytes{1, 2, 3});
  ASSERT_FALSE(status);
  EXPECT_NE(status.ErrorMessage().find(target.string()), std::string::npos)
      << status.ErrorMessage();
  EXPECT_NE(status.ErrorMessage().find("rename failed"), std::string::npos)
      << status.ErrorMessage();
  EXPECT_EQ(Entries(), std::vector<std::string>{"occupied"});
  EXPECT_EQ(*ReadFileBytes(target / "inside", 100), (Bytes{'k', 'e', 'e', 'p'}));
}

TEST_F(AtomicFileTest, MissingDirectoryIsAnError) {
  const fs::path path = dir_ / "absent" / "file.dat";
  auto status = WriteFileAtomically(path, Bytes{1});
  ASSERT_FALSE(status);
  EXPECT_NE(status.ErrorMessage().find(path.string()), std::string::npos) << status.ErrorMessage();
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

TEST_F(AtomicFileTest, ReadRefusesFilesOverTheLimit) {
  const fs::path path = dir_ / "big.dat";
  WriteWithStream(path, std::string(4097, 'x'));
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
  auto directory = ReadFileBytes(dir_, 100);
  ASSERT_FALSE(directory);
  EXPECT_NE(directory.ErrorMessage().find("is a directory"), std::string::npos)
      << directory.ErrorMessage();
}

}  // namespace
}  // namespace engine
