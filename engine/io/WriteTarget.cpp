/*
 * Decides whether a path may be written and which file the write would land in, without opening
 * anything. It looks at the path itself first, follows it if it is a link, then tests type, write
 * bits and access in turn; the first refusal is returned as the reason.
 */
#include "engine/io/WriteTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "engine/io/FileDescriptor.h"

namespace engine {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a directory";
  if (S_ISCHR(mode)) return "it is a character device, not a regular file";
  if (S_ISBLK(mode)) return "it is a block device, not a regular file";
  if (S_ISFIFO(mode)) return "it is a pipe (FIFO), not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

}  // namespace

Result<WriteTarget> ResolveWriteTarget(const std::filesystem::path& path) {
  WriteTarget target{path, std::nullopt};
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return target;  // a new file; the directory decides
    return Fail(ErrnoText(errno));
  }
  if (S_ISLNK(info.st_mode)) {
    // Overwrites info, so the checks below and the recorded permissions describe the file at the
    // end of the link.
    if (::stat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return Fail("it is a symbolic link to a file that does not exist");
      if (errno == ELOOP) return Fail("it is a loop of symbolic links");
      return Fail(ErrnoText(errno));
    }
    std::error_code error;
    target.path = std::filesystem::canonical(path, error);
    if (error) return Fail("cannot follow its symbolic link: " + error.message());
  }
  if (!S_ISREG(info.st_mode)) return Fail(KindOf(info.st_mode));
  // Read-only means read-only, also to a user the system would let through.
  if ((info.st_mode & 0222) == 0) return Fail("it is read-only");
  // Asks with the effective user and group, as an open would; plain access would use the real
  // ones.
  if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
    return Fail(ErrnoText(errno));
  }
  target.existing =
      WriteTarget::Existing{static_cast<mode_t>(info.st_mode & 0777), info.st_uid, info.st_gid};
  return target;
}

}  // namespace engine
