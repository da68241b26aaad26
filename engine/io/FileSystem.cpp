/*
 * Matches, lists, creates and deletes files, and vets file names that come from data. ListFiles
 * filters directory entries through MatchesFilePattern, and JoinFileName builds a path only after
 * SafeFileName has accepted the name. Failures come back as results with a message, using the
 * error_code forms of the file system calls; patterns and refused names pass through Printable
 * first, so control characters do not reach the message.
 */
#include "engine/io/FileSystem.h"

#include <algorithm>
#include <system_error>

namespace engine {
namespace {

// For messages: the name with unprintable bytes shown as \xNN.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      // The two halves of the byte index the digit table: 0x1b has halves 1 and b and is shown as
      // \x1b.
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool MatchesFilePattern(std::string_view name, std::string_view pattern) {
  // Decided before the loop, so neither '*' nor '?' can take a leading dot.
  if (!name.empty() && name.front() == '.' && (pattern.empty() || pattern.front() != '.')) {
    return false;
  }
  // Greedy with one backtrack point: the last '*' seen. Linear in practice and never
  // exponential, whatever the pattern.
  size_t n = 0, p = 0;
  size_t starPattern = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (starPattern != std::string_view::npos) {
      // Lets the last star take one more character and retries what follows it. For "aab" against
      // "*ab", the star first takes nothing and 'b' fails on the second 'a'; then it takes one 'a'
      // and "ab" matches.
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The whole pattern must be used up: "ab" against "abc" leaves the 'c' over and fails.
  return p == pattern.size();
}

Result<std::vector<std::filesystem::path>> ListFiles(const std::filesystem::path& directory,
                                                     std::string_view pattern) {
  if (pattern.find('/') != std::string_view::npos || pattern.find('\0') != std::string_view::npos) {
    return Fail("file pattern '" + Printable(pattern) + "' names a path; only file names match");
  }
  std::error_code error;
  std::filesystem::directory_iterator it(directory, error);
  if (error) return Fail("cannot list '" + directory.string() + "': " + error.message());

  std::vector<std::filesystem::path> files;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    const std::filesystem::path& path = it->path();
    if (!MatchesFilePattern(path.filename().string(), pattern)) continue;
    std::error_code statusError;
    // symlink_status looks at the entry itself, which is what keeps links out. An entry whose
    // status cannot be read, perhaps because it has just vanished, is skipped without failing the
    // whole listing.
    if (!std::filesystem::is_regular_file(it->symlink_status(statusError)) || statusError) {
      continue;
    }
    files.push_back(path);
  }
  // A failed increment turns the iterator into the end one, so the loop can finish with the error
  // set. Without this check a partial list would look complete.
  if (error) return Fail("cannot list '" + directory.string() + "': " + error.message());
  // Directory order is unspecified; sorting gives callers the same order each time.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
  return files;
}

Status CreateDirectories(const std::filesystem::path& directory) {
  std::error_code error;
  // This follows symbolic links, so a link to a directory counts as already there.
  if (std::filesystem::is_directory(directory, error)) return Done{};
  std::filesystem::create_directories(directory, error);
  if (error) return Fail("cannot create '" + directory.string() + "': " + error.message());
  if (!std::filesystem::is_directory(directory, error)) {
    return Fail("cannot create '" + directory.string() + "': a file of that name is in the way");
  }
  return Done{};
}

Status DeleteFile(const std::filesystem::path& path) {
  std::error_code error;
  // The link itself is examined, so one whose target is gone can still be deleted.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (!std::filesystem::exists(status)) {
    return Fail("cannot delete '" + path.string() + "': no such file");
  }
  if (std::filesystem::is_directory(status)) {
    return Fail("cannot delete '" + path.string() + "': it is a directory");
  }
  // remove returns false without an error when the file disappeared after the checks above, hence
  // the two messages.
  if (!std::filesystem::remove(path, error) || error) {
    return Fail("cannot delete '" + path.string() +
                "': " + (error ? error.message() : std::string("no such file")));
  }
  return Done{};
}

Result<std::string> SafeFileName(std::string_view name) {
  auto refuse = [&](const char* why) {
    return Fail("unsafe file name '" + Printable(name) + "': " + why);
  };
  if (name.empty()) return refuse("empty");
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return refuse("contains a path separator");
  }
  // Refused anywhere in the name, so "a..b" fails too.
  if (name.find("..") != std::string_view::npos) return refuse("contains '..'");
  if (name == ".") return refuse("names the directory itself");
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up, as in UTF-8 names, would be negative and count as
    // control characters without the cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return refuse("contains a control character");
  }
  return std::string(name);
}

Result<std::filesystem::path> JoinFileName(const std::filesystem::path& directory,
                                           std::string_view name) {
  auto safe = SafeFileName(name);
  if (!safe) return Fail(safe.ErrorMessage());
  return directory / *safe;
}

}  // namespace engine
