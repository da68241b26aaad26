#pragma once

#include <memory>
#include <utility>

#include "engine/storage/Storage.h"

namespace engine {

// Installs a backend as the process-wide storage for its lifetime, then puts the previous
// one back (a headless run's data directory, a test's memory).
class ScopedStorage {
 public:
  explicit ScopedStorage(std::shared_ptr<StorageBackend> backend)
      : backend_(backend), previous_(Storage::Install(std::move(backend))) {}
  ~ScopedStorage() { Storage::Install(std::move(previous_)); }
  ScopedStorage(const ScopedStorage&) = delete;
  ScopedStorage& operator=(const ScopedStorage&) = delete;

  StorageBackend& Backend() const { return *backend_; }

 private:
  std::shared_ptr<StorageBackend> backend_;
  std::shared_ptr<StorageBackend> previous_;
};

}  // namespace engine
