#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace engine {
namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Closes the descriptor when the scope ends, whatever path leaves it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Returns the error of close() (0 if none); a failed close can mean lost data.
  int Close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

std::filesystem::path TemporaryNameFor(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::string name = "." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1));
  return path.parent_path() / name;
}

// Makes the rename itself durable; not every file system supports it, so errors are
// not reported.
void SyncDirectory(const std::filesystem::path& directory) {
  const std::string name = directory.empty() ? "." : directory.string();
  FileDescriptor dir(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
}

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  if (path.filename().empty()) return Fail("cannot write '" + path.string() + "': no file name");

  std::filesystem::path temporary;
  int fd = -1;
  int openError = 0;
  // A name left behind by a crashed run is skipped, never reused.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryNameFor(path);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    openError = fd < 0 ? errno : 0;
    if (fd < 0 && openError != EEXIST) break;
  }
  FileDescriptor file(fd);
  if (!file.Valid()) {
    return Fail("cannot write '" + path.string() + "': cannot create temporary file '" +
                temporary.string() + "': " + ErrnoText(openError));
  }

  auto abandon = [&](const std::string& what, int error) -> Status {
    file.Close();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return Fail("cannot write '" + path.string() + "': " + what + ": " + ErrnoText(error));
  };

  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("write failed", errno);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(file.Get()) != 0) return abandon("flush to disk failed", errno);
  if (const int error = file.Close(); error != 0) return abandon("close failed", error);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return abandon("rename failed", errno);
  SyncDirectory(path.parent_path());
  return Done{};
}

Result<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, size_t maxBytes) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) return Fail("cannot open '" + path.string() + "': " + ErrnoText(errno));

  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    return Fail("cannot read '" + path.string() + "': " + ErrnoText(errno));
  }
  if (S_ISDIR(info.st_mode)) return Fail("cannot read '" + path.string() + "': is a directory");
  auto tooLarge = [&] {
    return Fail("cannot read '" + path.string() + "': file is larger than " +
                std::to_string(maxBytes) + " bytes");
  };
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
    if (static_cast<size_t>(n) > maxBytes - bytes.size()) return tooLarge();
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

}  // namespace engine
