/*
 * Judges a content path by its text alone, without touching the file system, and reports the first
 * rule it breaks.
 */
#include "engine/assets/ContentPath.h"

#include <string>

namespace engine {

Status CheckContentPath(std::string_view path) {
  const std::string shown = "content path '" + std::string(path) + "'";
  if (path.empty()) return Fail("empty content path");
  if (path.front() == '/') return Fail(shown + " must be relative to the content root");
  if (path.find('\\') != std::string_view::npos) return Fail(shown + " must use '/' separators");
  if (path.find(':') != std::string_view::npos) return Fail(shown + " must not contain ':'");
  size_t start = 0;
  // The `<=` lets a trailing slash yield one last, empty segment: for "a/" start becomes 2, the
  // path's size, and the path is refused.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view segment = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty()) return Fail(shown + " has an empty segment");
    // Only a whole segment counts, so "a..b" passes.
    if (segment == "..") return Fail(shown + " leaves the content root");
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return Done{};
}

}  // namespace engine
