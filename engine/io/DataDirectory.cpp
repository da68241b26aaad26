/*
 * Decides where persistent data lives and creates that directory on request. Locate hands the
 * override and two environment variables to Resolve, which depends on its arguments alone; Ensure
 * goes on to Create. The override is one slot for the whole process and is read afresh by each
 * Locate, so setting it changes later answers but not paths already handed out.
 */
#include "engine/io/DataDirectory.h"

#include "engine/io/FileSystem.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {
namespace {

std::optional<std::filesystem::path>& OverrideSlot() {
  static std::optional<std::filesystem::path> slot;
  return slot;
}

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

void DataDirectory::SetOverride(const std::filesystem::path& directory) {
  if (directory.empty()) {
    ClearOverride();
    return;
  }
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(directory, error);
  // From the working directory /srv/game, "../data" is stored as /srv/data. The normalising works
  // on the text alone and does not look through symbolic links. If no absolute path can be formed,
  // the directory is kept as given.
  OverrideSlot() = error ? directory : absolute.lexically_normal();
}

void DataDirectory::ClearOverride() { OverrideSlot().reset(); }

std::optional<std::filesystem::path> DataDirectory::Override() { return OverrideSlot(); }

Result<std::filesystem::path> DataDirectory::Locate() {
  return Resolve(OverrideSlot(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

Result<std::filesystem::path> DataDirectory::Ensure() {
  auto located = Locate();
  if (!located) return located;
  if (Status created = Create(*located); !created) return Fail(created.ErrorMessage());
  return located;
}

Result<std::filesystem::path> DataDirectory::Resolve(
    const std::optional<std::filesystem::path>& override, const char* xdgDataHome,
    const char* home) {
  if (override && !override->empty()) return *override;
  if (IsSet(xdgDataHome) && std::filesystem::path(xdgDataHome).is_absolute()) {
    return std::filesystem::path(xdgDataHome) / kAppFolder;
  }
  // A relative HOME is passed over as well, so the result never depends on the working directory
  // through the environment.
  if (IsSet(home) && std::filesystem::path(home).is_absolute()) {
    return std::filesystem::path(home) / ".local" / "share" / kAppFolder;
  }
  return Fail(
      "cannot find the data directory: neither XDG_DATA_HOME nor HOME is set to an absolute "
      "path (pass --data-dir)");
}

Status DataDirectory::Create(const std::filesystem::path& directory) {
  if (Status created = CreateDirectories(directory); !created) {
    return Fail("data directory: " + created.ErrorMessage());
  }
  return Done{};
}

}  // namespace engine
