#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/storage/DesktopStorage.h"
#include "engine/storage/Storage.h"

namespace engine {

struct PreferencesText;

// Integer settings that survive restarts (progress, stamps, hearts), kept in one entry of the
// storage (Storage): on the desktop the file preferences.json in the data directory.
//
// File format: a JSON object from key to integer, keys sorted, one per line:
//   {
//     "Agreement": 1,
//     "ClearNormal000101": 1
//   }
// Keys are any UTF-8 text (JSON escapes quotes, backslashes and control characters);
// values are integers within int range. Anything else in the file is a corruption.
//
// Loading: a missing file means defaults. Entries that do not read as a key with an
// integer (a value of another type, out of int range, a key given twice) are set aside and
// the others kept: the whole file is kept as "<name>.corrupt-<n>" (the first n from 1 not
// taken; an older one is never overwritten), the readable part is saved in its place, and
// one warning names the file and what was wrong. A file that cannot be read at all or
// holds nothing readable is moved aside the same way and the store starts from defaults. Saving
// goes through a temporary file and a rename, so a crash never leaves a torn or empty file behind.
// The store saves itself when destroyed with unsaved changes; owners that want the failure message
// call Save first. Main thread only.
class Preferences {
 public:
  static constexpr const char* kFileName = "preferences.json";
  // Far above what the game writes; a larger file is treated as corrupt, not loaded.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  enum class WriteKind { Set, Delete, DeleteAll };
  // One write, as the observer sees it (key empty for DeleteAll, value 0 unless Set).
  struct Write {
    WriteKind kind = WriteKind::Set;
    std::string key;
    int value = 0;
  };
  using WriteObserver = std::function<void(const Write&)>;
  using FileWriter = DesktopStorage::FileWriter;

  // Loads the entry `name` of `storage`.
  Preferences(Storage storage, std::string name);
  // Loads the file at `path` (a desktop storage on its directory). An empty path gives a
  // store that lives in memory only (Save fails). The default writer is WriteFileAtomically.
  explicit Preferences(std::filesystem::path path, FileWriter writer = {});
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  // A key that is not valid UTF-8 could not be written to the file: it is refused with a
  // warning.
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the file when something changed since it was loaded or last saved. On failure
  // the changes stay pending, and the file on disk is the previous save.
  Status Save();

  bool IsDirty() const { return dirty_; }
  // Where the store is kept, for messages; empty in memory only.
  std::string Location() const { return storage_ ? storage_->Location(name_) : std::string(); }
  // Every key, sorted.
  std::vector<std::string> Keys() const;
  // Called after every SetInt, DeleteKey and DeleteAll, also those that change nothing.
  void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

  // The file's contents for `values`, and back. Parse names what is wrong.
  static std::string Serialize(const std::map<std::string, int, std::less<>>& values);
  static Result<std::map<std::string, int, std::less<>>> Parse(std::string_view text);

  // The process-wide store. Unless one was installed, the first call opens kFileName in
  // the process-wide storage (Storage::Instance); when that cannot be opened (no data
  // directory) it warns and keeps the values in memory. Do not keep the reference across a
  // SetInstance.
  static Preferences& Instance();
  // Installs `store` as the process-wide one (null to drop it) and hands back the previous
  // one, which saves when the caller lets it go.
  static std::unique_ptr<Preferences> SetInstance(std::unique_ptr<Preferences> store);

 private:
  void Load();
  // Renames the entry to the first free "<name>.corrupt-<n>", or with `keepInPlace` keeps
  // it there too (where the storage can) so it stays until the next save replaces it.
  Result<std::string> SetFileAside(bool keepInPlace);
  void StartFromDefaults(const std::string& reason);
  void KeepReadableEntries(const PreferencesText& read);
  void Notify(WriteKind kind, std::string_view key, int value);

  std::optional<Storage> storage_;  // none: memory only
  std::string name_;
  std::map<std::string, int, std::less<>> values_;
  bool dirty_ = false;
  WriteObserver observer_;
};

}  // namespace engine
