/*
 * Checks how the data directory is chosen and when it is created. Resolve gets all its inputs as
 * arguments and is tested from a table, while Locate and Ensure draw on the override and the
 * environment of the process. Because that state outlives a test, the fixture clears the override
 * and the environment test restores the variable it changes. Locate only works out the path, and
 * Ensure also makes the directory.
 */
#include "engine/io/DataDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include "support/TempDirectory.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct ResolveCase {
  const char* label;
  // Nullopt and an empty path both mean that no override is given.
  std::optional<fs::path> override;
  // Null stands for an unset variable. An empty or relative value is passed over in the same way,
  // both here and for home.
  const char* xdg;
  const char* home;
  const char* expected;  // null: an error
};

TEST(DataDirectoryTest, ResolvePrecedence) {
  // An override is used as it stands, while xdg gets "/railbook" appended and home gets
  // "/.local/share/railbook". With none of them usable, Resolve fails instead of falling back to
  // the working directory.
  const ResolveCase cases[] = {
      {"override wins", fs::path("/games/data"), "/xdg", "/home/kid", "/games/data"},
      {"xdg next", std::nullopt, "/xdg", "/home/kid", "/xdg/railbook"},
      {"empty override is unset", fs::path(), "/xdg", "/home/kid", "/xdg/railbook"},
      {"home last", std::nullopt, nullptr, "/home/kid", "/home/kid/.local/share/railbook"},
      {"empty xdg is unset", std::nullopt, "", "/home/kid", "/home/kid/.local/share/railbook"},
      {"relative xdg is ignored", std::nullopt, "data", "/home/kid",
       "/home/kid/.local/share/railbook"},
      {"nothing", std::nullopt, nullptr, nullptr, nullptr},
      {"empty home", std::nullopt, nullptr, "", nullptr},
      {"relative home", std::nullopt, nullptr, "kid", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto resolved = DataDirectory::Resolve(c.override, c.xdg, c.home);
    if (c.expected) {
      ASSERT_TRUE(resolved) << resolved.ErrorMessage();
      EXPECT_EQ(*resolved, fs::path(c.expected));
    } else {
      ASSERT_FALSE(resolved);
      EXPECT_NE(resolved.ErrorMessage().find("--data-dir"), std::string::npos);
    }
  }
}

class DataDirectoryDirTest : public testing::Test {
 protected:
  // The override is static and would otherwise leak into the next test, also after a failed
  // assertion.
  void TearDown() override { DataDirectory::ClearOverride(); }

  test::TempDirectory temp_{"datadir"};
  fs::path dir_ = temp_.Path();
};

TEST_F(DataDirectoryDirTest, EnsureCreatesTheOverrideOnDemand) {
  const fs::path target = dir_ / "nested" / "data";
  DataDirectory::SetOverride(target);
  auto located = DataDirectory::Locate();
  ASSERT_TRUE(located) << located.ErrorMessage();
  EXPECT_EQ(*located, target);
  EXPECT_FALSE(fs::exists(target));  // locating does not touch the disk

  auto ensured = DataDirectory::Ensure();
  ASSERT_TRUE(ensured) << ensured.ErrorMessage();
  EXPECT_EQ(*ensured, target);
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_TRUE(DataDirectory::Ensure());  // already there is fine
}

TEST_F(DataDirectoryDirTest, AFileInTheWayIsAnError) {
  std::ofstream(dir_ / "data") << "not a directory";
  DataDirectory::SetOverride(dir_ / "data");
  auto ensured = DataDirectory::Ensure();
  ASSERT_FALSE(ensured);
  EXPECT_NE(ensured.ErrorMessage().find((dir_ / "data").string()), std::string::npos);
}

TEST_F(DataDirectoryDirTest, ARelativeOverrideIsPinnedToTheWorkingDirectoryOfTheCall) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  DataDirectory::SetOverride("saves");
  // Going back before the override is read is the point of the test: a path resolved only on
  // reading would land under the old directory and not under dir_.
  fs::current_path(before);
  ASSERT_TRUE(DataDirectory::Override().has_value());
  EXPECT_EQ(*DataDirectory::Override(), dir_ / "saves");

  // An empty path removes the override instead of pinning it to the working directory.
  DataDirectory::SetOverride("");
  EXPECT_FALSE(DataDirectory::Override().has_value());
}

TEST_F(DataDirectoryDirTest, WithoutOverrideTheEnvironmentDecides) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may become invalid once setenv runs. The optional keeps
  // an unset variable apart from an empty one.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  // An override would win over the variable and hide what is tested here.
  DataDirectory::ClearOverride();
  auto located = DataDirectory::Locate();
  // Restored before the assertions, since a failing ASSERT returns at once and would leave the
  // changed variable to later tests.
  if (saved) {
    ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  ASSERT_TRUE(located) << located.ErrorMessage();
  EXPECT_EQ(*located, dir_ / "railbook");
}

}  // namespace
}  // namespace engine
