#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Result.h"

namespace app {

// A new, empty directory under the system's temporary directory, removed with everything
// in it when this goes.
class ScratchDirectory {
 public:
  static engine::Result<std::unique_ptr<ScratchDirectory>> Make();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  explicit ScratchDirectory(std::filesystem::path path) : path_(std::move(path)) {}

  std::filesystem::path path_;
};

}  // namespace app
