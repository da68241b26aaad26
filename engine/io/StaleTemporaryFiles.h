#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct TemporarySweep {
  std::vector<std::filesystem::path> removed;
  // One message per file that should have gone and did not, or for a directory that
  // could not be listed.
  std::vector<std::string> failures;
};

// Removes from `directory` (not from folders inside it) the temporary files that atomic
// writes of processes no longer running left behind, as a kill between write and rename
// does. Only names of the form TemporaryFileName makes, only regular files of this user,
// and only when `isAlive` says their writer is gone; everything else stays untouched. A
// missing directory has nothing to sweep.
TemporarySweep RemoveStaleTemporaryFiles(const std::filesystem::path& directory,
                                         const std::function<bool(long)>& isAlive);

// The same, asking the system which processes run.
TemporarySweep RemoveStaleTemporaryFiles(const std::filesystem::path& directory);

}  // namespace engine
