/*
 * Answers reads from a map in memory and passes changes to the mirror first, touching the map
 * after the mirror has accepted them. That order keeps the two in step: when the mirror refuses,
 * its message is wrapped in an error naming the entry and the map stays as it was. Exists, Read
 * and List do not consult the mirror, so they see what the constructor was given plus the changes
 * made through this object.
 */
#include "engine/storage/MirroredStorage.h"

#include <utility>

#include "engine/io/FileSystem.h"

namespace engine {

// The mirror must not be null: the other methods use it without a check.
MirroredStorage::MirroredStorage(Entries entries, std::unique_ptr<StorageMirror> mirror)
    : entries_(std::move(entries)), mirror_(std::move(mirror)) {}

std::string MirroredStorage::Location(std::string_view name) const {
  return mirror_->Where() + ": " + std::string(name);
}

bool MirroredStorage::Exists(std::string_view name) const {
  return entries_.find(name) != entries_.end();
}

Result<std::vector<std::uint8_t>> MirroredStorage::Read(std::string_view name,
                                                        std::size_t maxBytes) const {
  const auto found = entries_.find(name);
  if (found == entries_.end()) return Fail("cannot open '" + Location(name) + "': no such entry");
  // An entry of exactly maxBytes is still returned; one byte more is refused.
  if (found->second.size() > maxBytes) {
    return Fail("cannot read '" + Location(name) + "': larger than " + std::to_string(maxBytes) +
                " bytes");
  }
  return found->second;
}

Status MirroredStorage::Write(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (Status kept = mirror_->Put(name, bytes, true); !kept) {
    return Fail("cannot write '" + Location(name) + "': " + kept.ErrorMessage());
  }
  entries_.insert_or_assign(std::string(name),
                            std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  return Done{};
}

Status MirroredStorage::Append(std::string_view name, std::span<const std::uint8_t> bytes) {
  // The mirror is handed whole entries, so the new content is built in full: 3 bytes kept and 2
  // appended send 5. Working on a copy leaves the entry untouched if the mirror refuses, and makes
  // the cost of an append grow with the entry.
  std::vector<std::uint8_t> whole;
  if (const auto found = entries_.find(name); found != entries_.end()) whole = found->second;
  whole.insert(whole.end(), bytes.begin(), bytes.end());
  if (Status kept = mirror_->Put(name, whole, false); !kept) {
    return Fail("cannot write '" + Location(name) + "': " + kept.ErrorMessage());
  }
  entries_.insert_or_assign(std::string(name), std::move(whole));
  return Done{};
}

Result<std::vector<std::string>> MirroredStorage::List(std::string_view pattern) const {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : entries_) {
    if (MatchesFilePattern(name, pattern)) names.push_back(name);
  }
  return names;
}

Status MirroredStorage::Delete(std::string_view name) {
  const auto found = entries_.find(name);
  // A missing entry is an error here, before the mirror is asked to remove anything.
  if (found == entries_.end()) {
    return Fail("cannot delete '" + Location(name) + "': no such entry");
  }
  if (Status removed = mirror_->Remove(name); !removed) {
    return Fail("cannot delete '" + Location(name) + "': " + removed.ErrorMessage());
  }
  entries_.erase(found);
  return Done{};
}

Result<bool> MirroredStorage::Rename(std::string_view from, std::string_view to, RenameMode mode) {
  // A taken target ends the call before the mirror is involved, so its entry is not overwritten
  // there either.
  if (entries_.find(to) != entries_.end()) return false;
  const auto found = entries_.find(from);
  if (found == entries_.end()) return Fail("cannot rename '" + Location(from) + "': no such entry");
  // The new name is kept before the old one goes: a reload between the two finds both,
  // never neither.
  if (Status kept = mirror_->Put(to, found->second, true); !kept) {
    return Fail("cannot rename '" + Location(from) + "': " + kept.ErrorMessage());
  }
  // Taken before the erase below, which would destroy the bytes along with the old entry.
  std::vector<std::uint8_t> bytes = found->second;
  if (mode == RenameMode::Move) {
    if (Status removed = mirror_->Remove(from); !removed) {
      // The mirror now holds both names, so the map gets the new one and keeps the old. Repeating
      // the same rename then returns false, because the target exists.
      entries_.emplace(std::string(to), std::move(bytes));
      return Fail("cannot rename '" + Location(from) +
                  "': it is kept under both names: " + removed.ErrorMessage());
    }
    entries_.erase(found);
  }
  entries_.emplace(std::string(to), std::move(bytes));
  return true;
}

}  // namespace engine
