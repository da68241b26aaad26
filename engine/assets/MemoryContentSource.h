#pragma once

#include <map>
#include <string>

#include "engine/assets/ContentSource.h"

namespace engine {

// Content held in memory, by path: for tests and for content made at run time.
class MemoryContentSource : public ContentSource {
 public:
  void Add(std::string path, std::string text) { files_[std::move(path)] = std::move(text); }

  Result<std::string> ReadText(const std::string& path) const override;
  bool Exists(const std::string& path) const override { return files_.count(path) != 0; }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace engine
