#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// Replaces `path` with `bytes` so that a reader (or a crash) sees either the old file or
// the complete new one, never a torn write: the data goes to a temporary file in the same
// directory, is flushed to disk, then renamed over the target. On failure the temporary
// is removed and the old file is left as it was.
//
// Only regular files are written. A symbolic link is followed and its target replaced (the
// link stays); anything else in the way (a directory, a device, a pipe, a socket, a link
// to nothing) is refused. An existing file keeps its permission bits and, where we may
// set it, its owner; one we may not write, or with no write bit at all, is refused.
Status WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Whether WriteFileAtomically would take `path` as things stand: the same refusals with the
// same message, before any work goes into the bytes. Does not touch the disk.
Status CheckWritableFile(const std::filesystem::path& path);

// Reads a whole file, refusing files larger than maxBytes.
Result<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, size_t maxBytes);

// The name of the temporary file the writer in process `pid` uses for its `serial`-th
// write of `target` (a file name): "." target ".tmp-" pid "-" serial. Hidden, so that
// file patterns such as "Replay*.dat" never list it.
std::string TemporaryFileName(std::string_view target, long pid, unsigned long serial);

// The writing process's id when `name` has the form TemporaryFileName makes, else nothing.
std::optional<long> TemporaryFileWriter(std::string_view name);

}  // namespace engine
