/*
 * Serves content from a directory on disk. Reads and existence tests check the path here as well
 * as in the locator, because a source can also be shared and used without one.
 */
#include "engine/assets/DiskContentSource.h"

#include <system_error>

#include "engine/assets/ContentPath.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileHead.h"

namespace engine {
namespace {
// Content files are small text; anything this big is a mistake, not a scene.
constexpr size_t kMaxContentFileBytes = 64u * 1024u * 1024u;
}  // namespace

Result<std::string> DiskContentSource::ReadText(const std::string& path) const {
  if (Status ok = CheckContentPath(path); !ok) return Fail(ok.ErrorMessage());
  // The path check has to come before this join: `root_ / path` with an absolute path would
  // discard the root.
  auto bytes = ReadFileBytes(root_ / path, kMaxContentFileBytes);
  if (!bytes) return Fail(bytes.ErrorMessage());
  return std::string(bytes->begin(), bytes->end());
}

Result<ContentSource::Head> DiskContentSource::ReadHead(const std::string& path,
                                                        std::size_t count) const {
  if (Status ok = CheckContentPath(path); !ok) return Fail(ok.ErrorMessage());
  // Asks for the first bytes only, where the base class would read the whole file and trim it.
  auto head = ReadFileHead(root_ / path, count);
  if (!head) return Fail(head.ErrorMessage());
  return Head{std::string(head->bytes.begin(), head->bytes.end()), head->size};
}

bool DiskContentSource::Exists(const std::string& path) const {
  if (!CheckContentPath(path)) return false;
  std::error_code ec;
  // With an error_code a file system failure gives false instead of throwing. A directory also
  // counts as absent.
  return std::filesystem::is_regular_file(root_ / path, ec);
}

std::string DiskContentSource::Describe(const std::string& path) const {
  return (root_ / path).string();
}

}  // namespace engine
