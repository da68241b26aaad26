#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// How Rename treats the entry it renames.
enum class RenameMode {
  Move,          // the entry is only under the new name afterwards
  KeepOriginal,  // the entry stays under its old name too
};

// What RemoveLeftovers did.
struct StorageSweep {
  std::vector<std::string> removed;  // names
  // One message per leftover that should have gone and did not.
  std::vector<std::string> failures;
};

// Where the saved data (preferences, recordings, the analytics log) is kept: a flat set of
// entries, each a name (one file name, no folders) and its bytes. The desktop keeps them as
// files in the data directory; tests keep them in memory; a browser keeps them in its
// database and flushes after every write. Names reaching a backend have been checked
// (Storage); a backend only stores. Main thread only.
class StorageBackend {
 public:
  virtual ~StorageBackend() = default;

  // Where the entries live, for messages: a directory, or what stands for one.
  virtual std::string Where() const = 0;
  // Where one entry lives, for messages and the debug log (the desktop: its full path).
  virtual std::string Location(std::string_view name) const = 0;
  // Makes the storage ready for writing (the desktop creates its directory).
  virtual Status Open() = 0;

  virtual bool Exists(std::string_view name) const = 0;
  // The whole entry; one larger than maxBytes is refused, as is a missing one.
  virtual Result<std::vector<std::uint8_t>> Read(std::string_view name,
                                                 std::size_t maxBytes) const = 0;
  // Replaces the entry whole. Done means it is kept: a crash afterwards keeps the new bytes,
  // a crash during the write keeps the old ones, never a mix.
  virtual Status Write(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
  // Adds to the end of the entry, creating it; for logs, so it need not be flushed at once.
  virtual Status Append(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
  // The names matching a file pattern (MatchesFilePattern: "Replay*.dat"), sorted. Empty
  // storage, or storage never written, lists nothing.
  virtual Result<std::vector<std::string>> List(std::string_view pattern) const = 0;
  // Removes the entry; one that is not there is an error.
  virtual Status Delete(std::string_view name) = 0;
  // Puts the entry under a new name. Never replaces an entry: false when `to` is taken.
  virtual Result<bool> Rename(std::string_view from, std::string_view to, RenameMode mode) = 0;
  // Removes what the interrupted writes of ended runs left behind.
  virtual StorageSweep RemoveLeftovers() = 0;
};

}  // namespace engine
