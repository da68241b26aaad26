#pragma once

#include <string>

#include "engine/storage/MirroredStorage.h"
#include "engine/storage/StorageMirror.h"

namespace app {

// The page's IndexedDB as the storage's mirror (SavedData.js opens it and reads it before
// the game starts). Each change is one transaction, begun at once: a save is written with
// strict durability (on disk when it completes), a log's append relaxed.
class IndexedDbMirror final : public engine::StorageMirror {
 public:
  // What the database held when the page loaded.
  static engine::MirroredStorage::Entries LoadedEntries();

  std::string Where() const override { return "IndexedDB 'railbook'"; }
  engine::Status Open() override;
  engine::Status Put(std::string_view name, std::span<const std::uint8_t> bytes,
                     bool flush) override;
  engine::Status Remove(std::string_view name) override;
};

}  // namespace app
