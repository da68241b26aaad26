#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "engine/storage/StorageBackend.h"

namespace engine {

// Entries as regular files directly in one directory: the data directory, or a given one.
// Files are replaced whole through AtomicFile (a hidden temporary, flushed, renamed), only
// regular files are written (a symbolic link is written through, anything else refused),
// and the temporaries a killed run leaves behind are removed by RemoveLeftovers. Each
// entry's file is named as the entry, so files written before this class are read as they
// are. Writes create the directory when it is missing.
class DesktopStorage final : public StorageBackend {
 public:
  // Replaces a file with the given bytes; tests inject one that fails part way.
  using FileWriter =
      std::function<Status(const std::filesystem::path&, std::span<const std::uint8_t>)>;

  // The data directory (DataDirectory), found anew for every call, so a --data-dir set
  // later is followed.
  DesktopStorage();
  // A fixed directory; the default writer is WriteFileAtomically.
  explicit DesktopStorage(std::filesystem::path directory, FileWriter writer = {});

  std::string Where() const override;
  std::string Location(std::string_view name) const override;
  Status Open() override;
  bool Exists(std::string_view name) const override;
  Result<std::vector<std::uint8_t>> Read(std::string_view name,
                                         std::size_t maxBytes) const override;
  Status Write(std::string_view name, std::span<const std::uint8_t> bytes) override;
  Status Append(std::string_view name, std::span<const std::uint8_t> bytes) override;
  Result<std::vector<std::string>> List(std::string_view pattern) const override;
  Status Delete(std::string_view name) override;
  Result<bool> Rename(std::string_view from, std::string_view to, RenameMode mode) override;
  StorageSweep RemoveLeftovers() override;

 private:
  // The directory; with `create`, made when missing.
  Result<std::filesystem::path> Directory(bool create) const;

  std::optional<std::filesystem::path> directory_;  // none: the data directory
  FileWriter writer_;
};

}  // namespace engine
