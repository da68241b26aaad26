#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/StorageBackend.h"
#include "engine/storage/StorageMirror.h"

namespace engine {

// Entries read from memory and kept by a mirror: the browser's storage, where the database
// answers only later, so its entries are loaded before the game starts and every change is
// handed on at once. A change the mirror refuses is not made, here either.
class MirroredStorage final : public StorageBackend {
 public:
  using Entries = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

  // `entries`: what the mirror held when the run began.
  MirroredStorage(Entries entries, std::unique_ptr<StorageMirror> mirror);

  std::string Where() const override { return mirror_->Where(); }
  std::string Location(std::string_view name) const override;
  Status Open() override { return mirror_->Open(); }
  bool Exists(std::string_view name) const override;
  Result<std::vector<std::uint8_t>> Read(std::string_view name,
                                         std::size_t maxBytes) const override;
  Status Write(std::string_view name, std::span<const std::uint8_t> bytes) override;
  Status Append(std::string_view name, std::span<const std::uint8_t> bytes) override;
  Result<std::vector<std::string>> List(std::string_view pattern) const override;
  Status Delete(std::string_view name) override;
  Result<bool> Rename(std::string_view from, std::string_view to, RenameMode mode) override;
  // A database's writes are whole or not at all: nothing is ever left half written.
  StorageSweep RemoveLeftovers() override { return {}; }

 private:
  Entries entries_;
  std::unique_ptr<StorageMirror> mirror_;
};

}  // namespace engine
