/*
 * Sweeps one directory for leftover temporary files and reports what it removed and what it could
 * not. An entry must pass each test, from its name through type and owner to a writer no longer
 * alive, before it is unlinked; a failed unlink does not stop the sweep.
 */
#include "engine/io/StaleTemporaryFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/io/AtomicFile.h"
#include "engine/io/FileDescriptor.h"
#include "engine/platform/Process.h"

namespace engine {

TemporarySweep RemoveStaleTemporaryFiles(const std::filesystem::path& directory,
                                         const std::function<bool(long)>& isAlive) {
  TemporarySweep sweep;
  std::error_code error;
  std::filesystem::directory_iterator it(directory, error);
  if (error) {
    if (error != std::errc::no_such_file_or_directory) {
      sweep.failures.push_back("cannot list '" + directory.string() + "': " + error.message());
    }
    return sweep;
  }
  for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    const std::filesystem::path& path = it->path();
    const std::optional<long> writer = TemporaryFileWriter(path.filename().string());
    if (!writer) continue;
    struct stat info {};
    // lstat: a link is never ours, whatever it points at.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (info.st_uid != ::geteuid()) continue;
    if (isAlive(*writer)) continue;
    if (::unlink(path.c_str()) != 0) {
      // Already gone, perhaps through another sweep: neither a removal nor a failure.
      if (errno != ENOENT) {
        sweep.failures.push_back("cannot remove '" + path.string() + "': " + ErrnoText(errno));
      }
      continue;
    }
    sweep.removed.push_back(path);
  }
  // A failed increment ends the loop with error set; the files removed until then are still
  // reported.
  if (error) {
    sweep.failures.push_back("cannot list '" + directory.string() + "': " + error.message());
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(sweep.removed.begin(), sweep.removed.end());
  return sweep;
}

TemporarySweep RemoveStaleTemporaryFiles(const std::filesystem::path& directory) {
  return RemoveStaleTemporaryFiles(directory, IsProcessAlive);
}

}  // namespace engine
