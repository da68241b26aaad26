#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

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

  // A file's first bytes (at most `count`) and its whole size, for readers that look at
  // a header now and read the rest later. By default the whole file is read.
  struct Head {
    std::string bytes;
    std::uint64_t size = 0;
  };
  virtual Result<Head> ReadHead(const std::string& path, std::size_t count) const {
    auto text = ReadText(path);
    if (!text) return Fail(text.ErrorMessage());
    Head head{std::move(text).Value(), 0};
    head.size = head.bytes.size();
    if (head.bytes.size() > count) head.bytes.resize(count);
    return head;
  }
};

}  // namespace engine
