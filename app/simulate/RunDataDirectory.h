#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/simulate/ScratchDirectory.h"
#include "engine/core/Result.h"
#include "engine/prefs/Preferences.h"
#include "engine/storage/ScopedStorage.h"

namespace app {

// The data directory of a headless run: the one asked for, or a scratch one that goes
// away with the run. The data directory and the storage (preferences, recordings,
// analytics) point at it while it lives.
class RunDataDirectory {
 public:
  RunDataDirectory() = default;
  RunDataDirectory(const RunDataDirectory&) = delete;
  RunDataDirectory& operator=(const RunDataDirectory&) = delete;
  ~RunDataDirectory();

  // `asked` empty: a scratch directory. The message names `option` and the folder.
  static engine::Result<std::unique_ptr<RunDataDirectory>> Open(const std::filesystem::path& asked,
                                                                const char* option = "--data-dir");

  const std::filesystem::path& Path() const { return path_; }
  bool IsScratch() const { return scratch_ != nullptr; }

 private:
  std::filesystem::path path_;
  std::unique_ptr<ScratchDirectory> scratch_;
  std::optional<std::filesystem::path> previousOverride_;
  std::optional<engine::ScopedStorage> storage_;
};

// The run's preferences store (in the data directory) installed as the process-wide one
// while it lives; the previous store comes back afterwards.
class RunPreferences {
 public:
  explicit RunPreferences(std::unique_ptr<engine::Preferences> store)
      : previous_(engine::Preferences::SetInstance(std::move(store))) {}
  // Ours saves into the run's data directory as it goes.
  ~RunPreferences() { engine::Preferences::SetInstance(std::move(previous_)); }
  RunPreferences(const RunPreferences&) = delete;
  RunPreferences& operator=(const RunPreferences&) = delete;

 private:
  std::unique_ptr<engine::Preferences> previous_;
};

}  // namespace app
