/*
 * Replaces files by way of a temporary one, and reads whole files under a size limit.
 * WriteFileAtomically resolves the target, creates a uniquely named file beside it, writes,
 * restores owner and permissions, flushes, closes and renames, in that order; a failure before the
 * rename takes effect goes through one cleanup step. CheckWritableFile runs the same resolving
 * step alone. TemporaryFileName and TemporaryFileWriter are two halves of one naming scheme and
 * must change together.
 */
#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "engine/io/FileDescriptor.h"
#include "engine/io/WriteTarget.h"
#include "engine/platform/Process.h"

namespace engine {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

// The process id keeps names of different processes apart and the atomic counter those of threads
// within one. The file sits in the target's own directory because rename cannot cross file
// systems.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
  static std::atomic<unsigned long> counter{0};
  return path.parent_path() /
         TemporaryFileName(path.filename().string(), CurrentProcessId(), counter.fetch_add(1));
}

// Makes the rename itself durable; not every file system supports it, so errors are
// not reported.
void SyncDirectory(const std::filesystem::path& directory) {
  // A bare file name has an empty parent path, which open would reject; it means the working
  // directory.
  const std::string name = directory.empty() ? "." : directory.string();
  FileDescriptor dir(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
}

// A decimal number without sign or leading zero, fitting a long.
std::optional<long> ParseSerial(std::string_view digits) {
  // "0" passes but "007" does not, since std::to_string never writes leading zeros.
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first character it cannot use, so without the end check "12x" would
  // pass as 12.
  if (error != std::errc() || end != digits.data() + digits.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

// Shared by the writer and CheckWritableFile, which keeps their refusals and messages the same.
Result<WriteTarget> ResolveFileToWrite(const std::filesystem::path& path) {
  if (path.filename().empty()) return Fail("cannot write '" + path.string() + "': no file name");
  auto target = ResolveWriteTarget(path);
  if (!target) return Fail("cannot write '" + path.string() + "': " + target.ErrorMessage());
  return target;
}

}  // namespace

std::string TemporaryFileName(std::string_view target, long pid, unsigned long serial) {
  return "." + std::string(target) + std::string(kTemporaryMark) + std::to_string(pid) + "-" +
         std::to_string(serial);
}

std::optional<long> TemporaryFileWriter(std::string_view name) {
  if (name.size() < 2 || name.front() != '.') return std::nullopt;
  // Searched from the end, because the target's own name may contain the mark. In
  // ".Replay1.dat.tmp-412-7" the mark is at 12, the rest is "412-7" and the result is 412.
  const size_t mark = name.rfind(kTemporaryMark);
  // The target's name must not be empty: "." + target + mark.
  if (mark == std::string_view::npos || mark < 2) return std::nullopt;
  const std::string_view rest = name.substr(mark + kTemporaryMark.size());
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<long> pid = ParseSerial(rest.substr(0, dash));
  if (!pid || *pid == 0 || !ParseSerial(rest.substr(dash + 1))) return std::nullopt;
  return pid;
}

Status WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  auto target = ResolveFileToWrite(path);
  if (!target) return Fail(target.ErrorMessage());
  const std::filesystem::path& destination = target->path;

  std::filesystem::path temporary;
  int fd = -1;
  int openError = 0;
  // Private while it is written when it replaces a file; its own bits come at the end.
  const mode_t createMode = target->existing ? 0600 : 0666;
  // A name left behind by a crashed run is skipped, never reused.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryPathFor(destination);
    // O_EXCL fails with EEXIST when the name is taken, and only that error is worth another try
    // with the next serial. After 100 taken names the loop gives up and EEXIST is reported.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    // Saved at once, as later calls may overwrite errno before the message is built.
    openError = fd < 0 ? errno : 0;
    if (fd < 0 && openError != EEXIST) break;
  }
  FileDescriptor file(fd);
  if (!file.Valid()) {
    return Fail("cannot write '" + path.string() + "': cannot create temporary file '" +
                temporary.string() + "': " + ErrnoText(openError));
  }

  // The error is passed in by value, so closing and removing cannot change what gets reported. It
  // also works after a close, since closing a FileDescriptor twice does nothing.
  auto abandon = [&](const std::string& what, int error) -> Status {
    file.Close();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return Fail("cannot write '" + path.string() + "': " + what + ": " + ErrnoText(error));
  };

  if (const int error = WriteAll(file.Get(), bytes.data(), bytes.size()); error != 0) {
    return abandon("write failed", error);
  }
  if (const auto& existing = target->existing) {
    // Only a privileged writer can give the file back to its owner; others own it already.
    if (existing->owner != ::geteuid() || existing->group != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(file.Get(), existing->owner, existing->group);
    }
    // Must follow fchown, which can clear the set-user-ID and set-group-ID bits.
    if (::fchmod(file.Get(), existing->permissions) != 0) {
      return abandon("cannot keep the file's permissions", errno);
    }
  }
  // The data has to reach the disk before the rename; otherwise a crash could leave the final name
  // on an incomplete file.
  if (::fsync(file.Get()) != 0) return abandon("flush to disk failed", errno);
  if (const int error = file.Close(); error != 0) return abandon("close failed", error);
  if (::rename(temporary.c_str(), destination.c_str()) != 0) {
    return abandon("rename failed", errno);
  }
  SyncDirectory(destination.parent_path());
  return Done{};
}

// Success describes this moment only: a later write can still fail, for instance when the
// temporary file cannot be created.
Status CheckWritableFile(const std::filesystem::path& path) {
  if (auto target = ResolveFileToWrite(path); !target) return Fail(target.ErrorMessage());
  return Done{};
}

Result<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, size_t maxBytes) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) return Fail("cannot open '" + path.string() + "': " + ErrnoText(errno));

  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    return Fail("cannot read '" + path.string() + "': " + ErrnoText(errno));
  }
  // Opening a directory for reading succeeds, so it has to be caught here to get a plain message.
  if (S_ISDIR(info.st_mode)) return Fail("cannot read '" + path.string() + "': is a directory");
  auto tooLarge = [&] {
    return Fail("cannot read '" + path.string() + "': file is larger than " +
                std::to_string(maxBytes) + " bytes");
  };
  // Refuses early, before memory is reserved or anything is read. The check in the loop covers
  // pipes and files that grow meanwhile.
  if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > maxBytes) return tooLarge();

  std::vector<uint8_t> bytes;
  if (S_ISREG(info.st_mode)) bytes.reserve(static_cast<size_t>(info.st_size));
  // Read in chunks to the real end: the size from fstat may be stale, and pipes have none.
  uint8_t chunk[4096];
  while (true) {
    const ssize_t n = ::read(file.Get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("cannot read '" + path.string() + "': " + ErrnoText(errno));
    }
    if (n == 0) break;
    // bytes.size() never passes maxBytes, so the subtraction cannot wrap. With a limit of 5000 and
    // 4096 bytes read, 904 more are accepted and 905 are refused.
    if (static_cast<size_t>(n) > maxBytes - bytes.size()) return tooLarge();
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

}  // namespace engine
