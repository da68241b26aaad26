#pragma once

#include <string>

#include "engine/core/Result.h"

namespace engine {

// Where content files come from, by relative path ("Scenes/boot.scene.json"). The disk
// is one source; tests and a browser build can bring their own.
class ContentSource {
 public:
  virtual ~ContentSource() = default;

  virtual Result<std::string> ReadText(const std::string& path) const = 0;
  virtual bool Exists(const std::string& path) const = 0;
  // How a path is shown in messages (the full file name on disk).
  virtual std::string Describe(const std::string& path) const { return path; }
};

}  // namespace engine
