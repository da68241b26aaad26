/*
 * Makes or picks the folder of a run, points the process-wide data directory and the storage at
 * it, and puts the previous data directory back at the end.
 */
#include "app/simulate/RunDataDirectory.h"

#include <string>
#include <utility>

#include "engine/io/DataDirectory.h"
#include "engine/storage/DesktopStorage.h"

namespace app {

engine::Result<std::unique_ptr<RunDataDirectory>> RunDataDirectory::Open(
    const std::filesystem::path& asked, const char* option) {
  auto dir = std::make_unique<RunDataDirectory>();
  if (asked.empty()) {
    auto scratch = ScratchDirectory::Make();
    if (!scratch) return engine::Fail(scratch.ErrorMessage());
    dir->scratch_ = std::move(scratch).Value();
    dir->path_ = dir->scratch_->Path();
  } else {
    // Made absolute, so a later change of working directory does not move it.
    dir->path_ = std::filesystem::absolute(asked);
    if (auto made = engine::DataDirectory::Create(dir->path_); !made) {
      return engine::Fail(std::string(option) + " " + asked.string() + ": " + made.ErrorMessage());
    }
  }
  dir->previousOverride_ = engine::DataDirectory::Override();
  engine::DataDirectory::SetOverride(dir->path_);
  dir->storage_.emplace(std::make_shared<engine::DesktopStorage>(dir->path_));
  return dir;
}

RunDataDirectory::~RunDataDirectory() {
  // After this body storage_ goes first and scratch_ later, so the storage ends before its folder
  // is removed.
  if (previousOverride_) {
    engine::DataDirectory::SetOverride(*previousOverride_);
  } else {
    engine::DataDirectory::ClearOverride();
  }
}

}  // namespace app
