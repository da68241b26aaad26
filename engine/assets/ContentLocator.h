#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/ContentSource.h"
#include "engine/core/World.h"

namespace engine {

// The world's way to its content files. Starts on the disk under DefaultRoot(); the
// program sets the default root once at start-up, tests point their world elsewhere
// (SetRoot) or hand it files from memory (SetSource).
class ContentLocator : public WorldService {
 public:
  explicit ContentLocator(World& world);

  // Process-wide default for new worlds; "content" under the working directory unless set.
  static void SetDefaultRoot(std::filesystem::path root);
  static std::filesystem::path DefaultRoot();

  void SetRoot(std::filesystem::path root);
  void SetSource(std::shared_ptr<const ContentSource> source);
  const ContentSource& Source() const { return *source_; }
  // For readers that come back later, when the locator may have been pointed elsewhere.
  std::shared_ptr<const ContentSource> SharedSource() const { return source_; }

  // Checks the path (relative, inside the root) before reading.
  Result<std::string> ReadText(const std::string& path) const;
  Result<ContentSource::Head> ReadHead(const std::string& path, std::size_t count) const;
  bool Exists(const std::string& path) const;
  std::string Describe(const std::string& path) const { return source_->Describe(path); }

 private:
  std::shared_ptr<const ContentSource> source_;
};

}  // namespace engine
