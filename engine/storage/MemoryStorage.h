#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/StorageBackend.h"

namespace engine {

// Entries in memory, for tests: what the game saves can be looked at, and a write can be
// made to fail, without a disk.
class MemoryStorage final : public StorageBackend {
 public:
  using Entries = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

  std::string Where() const override { return "memory"; }
  std::string Location(std::string_view name) const override;
  Status Open() override { return Done{}; }
  bool Exists(std::string_view name) const override;
  Result<std::vector<std::uint8_t>> Read(std::string_view name,
                                         std::size_t maxBytes) const override;
  Status Write(std::string_view name, std::span<const std::uint8_t> bytes) override;
  Status Append(std::string_view name, std::span<const std::uint8_t> bytes) override;
  Result<std::vector<std::string>> List(std::string_view pattern) const override;
  Status Delete(std::string_view name) override;
  Result<bool> Rename(std::string_view from, std::string_view to, RenameMode mode) override;
  StorageSweep RemoveLeftovers() override { return {}; }

  const Entries& Contents() const { return entries_; }
  // The entry as text; none when it is not there.
  std::optional<std::string> Text(std::string_view name) const;
  // How many times the entry was written whole (each a flush on a real disk).
  int WritesOf(std::string_view name) const;
  // Puts an entry in place as an earlier run would have left it.
  void Put(std::string name, std::string_view text);
  // Every write, append and delete of a name this refuses fails, leaving the entry as it was.
  void SetRefused(std::function<bool(std::string_view)> refused) { refused_ = std::move(refused); }

 private:
  Status Refusal(std::string_view name) const;

  Entries entries_;
  std::map<std::string, int, std::less<>> writes_;
  std::function<bool(std::string_view)> refused_;
};

}  // namespace engine
