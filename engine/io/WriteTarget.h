#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "engine/core/Result.h"

namespace engine {

// The file a write to a given path lands in, checked before anything is written.
struct WriteTarget {
  // The given path, or where its symbolic links lead.
  std::filesystem::path path;
  // The file there now; none when the write creates it.
  struct Existing {
    mode_t permissions = 0;  // the 0777 bits
    uid_t owner = 0;
    gid_t group = 0;
  };
  std::optional<Existing> existing;
};

// Resolves `path` for writing. Only regular files are written: symbolic links are followed,
// and anything else (a directory, a device, a pipe, a socket, a link to nothing) is refused,
// as is an existing file we may not write or one without any write bit. The message says
// why, without the path; callers name it.
Result<WriteTarget> ResolveWriteTarget(const std::filesystem::path& path);

}  // namespace engine
