#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Where a MirroredStorage keeps its entries beyond the run (a browser's database). It is
// told every change as it happens, whole entries only, in order; it never has to answer a
// read. Main thread only.
class StorageMirror {
 public:
  virtual ~StorageMirror() = default;

  // What the entries are kept in, for messages ("IndexedDB 'railbook'").
  virtual std::string Where() const = 0;
  // Fails when nothing can be kept beyond the run (no database in this browser).
  virtual Status Open() = 0;
  // Keeps the entry's new bytes. `flush`: written through at once (a save); otherwise it
  // may wait a little (a log's append).
  virtual Status Put(std::string_view name, std::span<const std::uint8_t> bytes, bool flush) = 0;
  virtual Status Remove(std::string_view name) = 0;
};

}  // namespace engine
