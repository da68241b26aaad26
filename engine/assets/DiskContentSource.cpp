#include "engine/assets/DiskContentSource.h"

#include <system_error>

#include "engine/assets/ContentPath.h"
#include "engine/io/AtomicFile.h"

namespace engine {
namespace {
// Content files are small text; anything this big is a mistake, not a scene.
constexpr size_t kMaxContentFileBytes = 64u * 1024u * 1024u;
}  // namespace

Result<std::string> DiskContentSource::ReadText(const std::string& path) const {
  if (Status ok = CheckContentPath(path); !ok) return Fail(ok.ErrorMessage());
  auto bytes = ReadFileBytes(root_ / path, kMaxContentFileBytes);
  if (!bytes) return Fail(bytes.ErrorMessage());
  return std::string(bytes->begin(), bytes->end());
}

bool DiskContentSource::Exists(const std::string& path) const {
  if (!CheckContentPath(path)) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(root_ / path, ec);
}

std::string DiskContentSource::Describe(const std::string& path) const {
  return (root_ / path).string();
}

}  // namespace engine
