/*
 * Looks text up by its exact path and returns a copy, or fails naming the path.
 */
#include "engine/assets/MemoryContentSource.h"

namespace engine {

Result<std::string> MemoryContentSource::ReadText(const std::string& path) const {
  auto it = files_.find(path);
  if (it == files_.end()) return Fail(path + ": no such content file");
  return it->second;
}

}  // namespace engine
