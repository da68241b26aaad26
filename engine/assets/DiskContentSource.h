/*
 * Declares the content source for files below one root directory. No method changes the root after
 * construction, so a shared source keeps its place when a locator is pointed elsewhere by getting
 * a new source.
 */
#pragma once

#include <filesystem>
#include <string>

#include "engine/assets/ContentSource.h"

namespace engine {

// Content files under a directory on disk.
class DiskContentSource : public ContentSource {
 public:
  explicit DiskContentSource(std::filesystem::path root) : root_(std::move(root)) {}

  Result<std::string> ReadText(const std::string& path) const override;
  bool Exists(const std::string& path) const override;
  std::string Describe(const std::string& path) const override;
  Result<Head> ReadHead(const std::string& path, std::size_t count) const override;

  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace engine
