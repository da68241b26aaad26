#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// Shell-style match of a whole file name: '*' is any run of characters (also none), '?'
// exactly one; every other character stands for itself. As in a shell, a leading '.' of
// the name must be matched by a '.' in the pattern, so hidden and temporary files ("."
// prefix) never match "*". Characters are bytes.
bool MatchesFilePattern(std::string_view name, std::string_view pattern);

// The regular files directly in `directory` whose names match `pattern`, sorted by name.
// No recursion; symbolic links are not followed and not listed. The pattern names files,
// never a path: one with '/' (or a NUL) is refused.
Result<std::vector<std::filesystem::path>> ListFiles(const std::filesystem::path& directory,
                                                     std::string_view pattern);

// Creates `directory` and its missing parents; one that is already there is fine.
// Anything else of that name in the way is an error naming it.
Status CreateDirectories(const std::filesystem::path& directory);

// Removes one regular file (or a symbolic link, not its target); refuses directories. A
// file that is not there is an error, so a caller never counts it as deleted.
Status DeleteFile(const std::filesystem::path& path);

// `name` when it is safe as one file name built from data: not empty, no '/', '\\' or
// "..", no control characters. Otherwise an error naming it.
Result<std::string> SafeFileName(std::string_view name);

// directory / name, after SafeFileName.
Result<std::filesystem::path> JoinFileName(const std::filesystem::path& directory,
                                           std::string_view name);

}  // namespace engine
