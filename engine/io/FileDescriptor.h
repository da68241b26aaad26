#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace engine {

// The system's text for an errno value.
inline std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Owns an open file descriptor and closes it when the scope ends, whatever path leaves it.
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

// Writes all of `size` bytes, going on after interrupted or short writes. Returns the
// errno of a failed write, 0 on success.
inline int WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, bytes + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    written += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace engine
