/*
 * Appends bytes to a regular file: the path is resolved to a write target, opened, checked through
 * the open descriptor, written and closed, and each failure comes back under the same message
 * prefix.
 */
#include "engine/io/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "engine/io/FileDescriptor.h"
#include "engine/io/WriteTarget.h"

namespace engine {

Status AppendToFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  auto fail = [&](const std::string& why) {
    return Fail("cannot append to '" + path.string() + "': " + why);
  };
  auto target = ResolveWriteTarget(path);
  if (!target) return fail(target.ErrorMessage());
  // Non-blocking: a pipe put there after the check must not hang the game.
  FileDescriptor file(
      ::open(target->path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!file.Valid()) return fail(ErrnoText(errno));
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return fail(ErrnoText(errno));
  // Asked of the open descriptor, so the answer holds for the very file that gets written, even if
  // the path has changed meanwhile.
  if (!S_ISREG(info.st_mode)) return fail("it is not a regular file");
  if (const int error = WriteAll(file.Get(), bytes.data(), bytes.size()); error != 0) {
    return fail(ErrnoText(error));
  }
  // Closed by hand because the destructor would drop the error.
  if (const int error = file.Close(); error != 0) return fail(ErrnoText(error));
  return Done{};
}

}  // namespace engine
