#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/StorageBackend.h"

namespace engine {

// The one way saved data is written, read, listed and deleted: preferences, recordings and
// the analytics log all go through it. A handle on a backend (cheap to copy; copies share
// it). Names are single file names ("preferences.json", "Replay000101.dat"): a name that
// could leave the storage ("..", a path separator, a control character) is refused here,
// before any backend sees it. Main thread only.
class Storage {
 public:
  // A null backend is the default one (the desktop's, on the data directory).
  explicit Storage(std::shared_ptr<StorageBackend> backend);

  std::string Where() const { return backend_->Where(); }
  std::string Location(std::string_view name) const { return backend_->Location(name); }
  Status Open() { return backend_->Open(); }

  bool Exists(std::string_view name) const;
  Result<std::vector<std::uint8_t>> Read(std::string_view name, std::size_t maxBytes) const;
  Status Write(std::string_view name, std::span<const std::uint8_t> bytes);
  Status WriteText(std::string_view name, std::string_view text);
  Status Append(std::string_view name, std::span<const std::uint8_t> bytes);
  Status AppendText(std::string_view name, std::string_view text);
  Result<std::vector<std::string>> List(std::string_view pattern) const;
  Status Delete(std::string_view name);
  Result<bool> Rename(std::string_view from, std::string_view to, RenameMode mode);
  StorageSweep RemoveLeftovers() { return backend_->RemoveLeftovers(); }

  // The process-wide storage: the installed backend, else the desktop's on the data
  // directory.
  static Storage Instance();
  // Makes `backend` the process-wide one (null: the default again); returns the previous
  // one (null when it was the default).
  static std::shared_ptr<StorageBackend> Install(std::shared_ptr<StorageBackend> backend);

 private:
  std::shared_ptr<StorageBackend> backend_;
};

}  // namespace engine
