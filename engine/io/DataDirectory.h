#pragma once

#include <filesystem>
#include <optional>

#include "engine/core/Result.h"

namespace engine {

// The persistent data directory (preferences, recordings). In order of precedence: the
// override the program sets from --data-dir, $XDG_DATA_HOME/railbook, then
// $HOME/.local/share/railbook. Relative XDG_DATA_HOME values are ignored, as the XDG rules
// ask. Set the override before anything reads the directory (main thread).
class DataDirectory {
 public:
  static constexpr const char* kAppFolder = "railbook";

  // A relative directory is taken relative to the working directory at the time of the
  // call, so a later change of directory does not move the data.
  static void SetOverride(const std::filesystem::path& directory);
  static void ClearOverride();
  static std::optional<std::filesystem::path> Override();

  // Where the directory is; does not touch the disk.
  static Result<std::filesystem::path> Locate();
  // Locate, then create the directory and its parents when missing.
  static Result<std::filesystem::path> Ensure();

  // The precedence rule on given values (null or empty for unset); Locate passes the
  // override and the process environment.
  static Result<std::filesystem::path> Resolve(const std::optional<std::filesystem::path>& override,
                                               const char* xdgDataHome, const char* home);
  // Creates `directory` (and parents) unless it is already a directory.
  static Status Create(const std::filesystem::path& directory);
};

}  // namespace engine
