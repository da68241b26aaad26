/*
 * Keeps entries in a sorted map from name to bytes, with a second map counting whole writes.
 * Write, Append and Delete first ask Refusal, which consults the predicate set by SetRefused, so a
 * refused call returns before either map is touched. Put and Text go straight to the entries,
 * letting a caller set up and inspect contents without refusals or counting.
 */
#include "engine/storage/MemoryStorage.h"

#include "engine/io/FileSystem.h"

namespace engine {

std::string MemoryStorage::Location(std::string_view name) const {
  return "memory:" + std::string(name);
}

bool MemoryStorage::Exists(std::string_view name) const {
  return entries_.find(name) != entries_.end();
}

Result<std::vector<std::uint8_t>> MemoryStorage::Read(std::string_view name,
                                                      std::size_t maxBytes) const {
  const auto found = entries_.find(name);
  if (found == entries_.end()) return Fail("cannot open '" + Location(name) + "': no such entry");
  // The limit is inclusive: with maxBytes 4, an entry of 4 bytes is returned and one of 5 is
  // refused.
  if (found->second.size() > maxBytes) {
    return Fail("cannot read '" + Location(name) + "': larger than " + std::to_string(maxBytes) +
                " bytes");
  }
  return found->second;
}

Status MemoryStorage::Refusal(std::string_view name) const {
  // No predicate is set at first, and calling an empty std::function would throw, hence the test
  // before the call.
  if (refused_ && refused_(name)) return Fail("cannot write '" + Location(name) + "': refused");
  return Done{};
}

Status MemoryStorage::Write(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (Status refused = Refusal(name); !refused) return refused;
  entries_.insert_or_assign(std::string(name),
                            std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  // A new counter starts at 0, so the first write makes it 1. Deleting or renaming the entry
  // leaves the count under the old name.
  ++writes_[std::string(name)];
  return Done{};
}

int MemoryStorage::WritesOf(std::string_view name) const {
  const auto found = writes_.find(name);
  return found == writes_.end() ? 0 : found->second;
}

Status MemoryStorage::Append(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (Status refused = Refusal(name); !refused) return refused;
  // An existing entry is left as it is and a missing one starts empty, so appending no bytes to a
  // new name still creates it.
  auto [entry, added] = entries_.try_emplace(std::string(name));
  entry->second.insert(entry->second.end(), bytes.begin(), bytes.end());
  return Done{};
}

Result<std::vector<std::string>> MemoryStorage::List(std::string_view pattern) const {
  std::vector<std::string> names;
  // The map iterates in name order, which gives the sorted list the interface promises.
  for (const auto& [name, bytes] : entries_) {
    if (MatchesFilePattern(name, pattern)) names.push_back(name);
  }
  return names;
}

Status MemoryStorage::Delete(std::string_view name) {
  if (Status refused = Refusal(name); !refused) return refused;
  const auto found = entries_.find(name);
  if (found == entries_.end()) {
    return Fail("cannot delete '" + Location(name) + "': no such entry");
  }
  entries_.erase(found);
  return Done{};
}

Result<bool> MemoryStorage::Rename(std::string_view from, std::string_view to, RenameMode mode) {
  // The target is checked first: a taken name gives false even when the source is missing, and so
  // does renaming an existing entry to itself.
  if (entries_.find(to) != entries_.end()) return false;
  const auto found = entries_.find(from);
  if (found == entries_.end()) return Fail("cannot rename '" + Location(from) + "': no such entry");
  // Copied before the erase below, which destroys the bytes found refers to.
  std::vector<std::uint8_t> bytes = found->second;
  if (mode == RenameMode::Move) entries_.erase(found);
  entries_.emplace(std::string(to), std::move(bytes));
  return true;
}

std::optional<std::string> MemoryStorage::Text(std::string_view name) const {
  const auto found = entries_.find(name);
  if (found == entries_.end()) return std::nullopt;
  return std::string(found->second.begin(), found->second.end());
}

void MemoryStorage::Put(std::string name, std::string_view text) {
  entries_.insert_or_assign(std::move(name), std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace engine
