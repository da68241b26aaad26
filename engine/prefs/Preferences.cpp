/*
 * Keeps integer values by text key in memory and stores them as one JSON file. Construction loads
 * the file; changes to the values raise dirty_, and Save, called directly or by the destructor,
 * writes the whole map while dirty_ is raised. Without storage the values live in memory alone,
 * and Save fails once something has changed. A damaged file is put aside under another name, and
 * the store goes on with the entries that could be read, if any. Instance hands out one shared
 * store, which SetInstance can swap.
 */
#include "engine/prefs/Preferences.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceKey.h"
#include "engine/prefs/PreferencesReader.h"

namespace engine {
namespace {

using Values = std::map<std::string, int, std::less<>>;

std::unique_ptr<Preferences>& InstanceSlot() {
  // A save at exit may warn, so the log must outlive the slot: touching it first makes it
  // constructed first and destroyed last.
  [[maybe_unused]] static const bool logFirst = (Log::SetSink(Log::SetSink({})), true);
  static std::unique_ptr<Preferences> slot;
  return slot;
}

}  // namespace

Preferences::Preferences(Storage storage, std::string name)
    : storage_(std::move(storage)), name_(std::move(name)) {
  Load();
}

Preferences::Preferences(std::filesystem::path path, FileWriter writer) {
  // An empty path leaves storage_ unset, which makes this a store in memory only.
  if (!path.empty()) {
    storage_.emplace(std::make_shared<DesktopStorage>(path.parent_path(), std::move(writer)));
    name_ = path.filename().string();
  }
  Load();
}

Preferences::~Preferences() {
  // A store without storage is skipped here, since Save would fail and warn at each exit.
  if (!dirty_ || !storage_) return;
  if (Status saved = Save(); !saved) {
    Log::Warning("preferences not saved: " + saved.ErrorMessage());
  }
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  auto found = values_.find(key);
  return found == values_.end() ? defaultValue : found->second;
}

void Preferences::SetInt(std::string_view key, int value) {
  // Refused before the map or the observer sees it, because one bad key would make the JSON writer
  // fail for the whole file.
  if (!IsValidUtf8(key)) {
    Log::Warning("preference key " + QuotedKey(key) + " is not valid UTF-8 text; not stored");
    return;
  }
  auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), value);
    dirty_ = true;
  } else if (found->second != value) {
    found->second = value;
    dirty_ = true;
  }
  // The observer hears of each accepted write, even one that leaves the value as it was; dirty_
  // rises only on a real change.
  Notify(WriteKind::Set, key, value);
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::DeleteKey(std::string_view key) {
  if (auto found = values_.find(key); found != values_.end()) {
    values_.erase(found);
    dirty_ = true;
  }
  // Reported even when the key was not there.
  Notify(WriteKind::Delete, key, 0);
}

void Preferences::DeleteAll() {
  if (!values_.empty()) {
    values_.clear();
    dirty_ = true;
  }
  Notify(WriteKind::DeleteAll, {}, 0);
}

Status Preferences::Save() {
  // Checked before storage_, so saving an unchanged store succeeds even in memory only.
  if (!dirty_) return Done{};
  if (!storage_) return Fail("preferences are kept in memory only (no data directory)");
  if (Status written = storage_->WriteText(name_, Serialize(values_)); !written) {
    // dirty_ stays raised, so a later Save or the destructor tries again.
    return Fail("cannot save preferences: " + written.ErrorMessage());
  }
  dirty_ = false;
  return Done{};
}

std::vector<std::string> Preferences::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [key, value] : values_) keys.push_back(key);
  return keys;
}

std::string Preferences::Serialize(const Values& values) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values) object[key] = value;
  // Keys were checked on the way in, so the strict writer cannot fail here.
  return object.dump(2) + "\n";
}

Result<Values> Preferences::Parse(std::string_view text) {
  PreferencesText read = ReadPreferencesText(text);
  // Stricter than Load: text that is not sound fails as a whole, even if some entries could be
  // read.
  if (!read.IsSound()) return Fail(read.Summary());
  return std::move(read.values);
}

void Preferences::Load() {
  // A file that does not exist yet is a normal first start: no values and no warning.
  if (!storage_ || !storage_->Exists(name_)) return;
  auto bytes = storage_->Read(name_, kMaxFileBytes);
  if (!bytes) {
    StartFromDefaults(bytes.ErrorMessage());
    return;
  }
  PreferencesText read =
      ReadPreferencesText({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
  if (read.IsSound()) {
    values_ = std::move(read.values);
  } else if (read.values.empty()) {
    StartFromDefaults(read.Summary());
  } else {
    values_ = std::move(read.values);
    KeepReadableEntries(read);
  }
}

// Tries numbered names until one is accepted: for a store named "p", first "p.corrupt-1", then
// "p.corrupt-2", up to 9999. With keepInPlace the original also stays under its own name. An error
// ends the search at once, while a false result moves on to the next number. Returns the location
// of the file set aside.
Result<std::string> Preferences::SetFileAside(bool keepInPlace) {
  const RenameMode mode = keepInPlace ? RenameMode::KeepOriginal : RenameMode::Move;
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = name_ + ".corrupt-" + std::to_string(n);
    auto renamed = storage_->Rename(name_, aside, mode);
    if (!renamed) return Fail(renamed.ErrorMessage());
    if (*renamed) return storage_->Location(aside);
  }
  return Fail("no free name");
}

void Preferences::StartFromDefaults(const std::string& reason) {
  // Moves the file away, so its name is free for the next Save. dirty_ is not raised, so no new
  // file is written until a value changes.
  auto aside = SetFileAside(false);
  if (!aside) {
    Log::Warning("preferences file '" + Location() + "' is unreadable (" + reason +
                 ") and could not be moved aside: " + aside.ErrorMessage() +
                 "; starting from defaults");
    return;
  }
  Log::Warning("preferences file '" + Location() + "' is unreadable (" + reason + "); kept as '" +
               *aside + "', starting from defaults");
}

// Expects values_ to hold the readable entries already, since the message counts them.
void Preferences::KeepReadableEntries(const PreferencesText& read) {
  const std::string what = "preferences file '" + Location() + "' is partly unreadable (" +
                           read.Summary() + "); kept the " + std::to_string(values_.size()) +
                           " readable keys";
  // The whole file stays as it was under another name; the store's file becomes the
  // readable part, so the next start does not warn again.
  auto aside = SetFileAside(true);
  if (!aside) {
    Log::Warning(what + "; the file could not be kept aside: " + aside.ErrorMessage());
    // Leaves before dirty_ is raised, so loading does not overwrite the only copy of the damaged
    // file.
    return;
  }
  // Loaded values count as unchanged, so without this Save would return early and the damaged file
  // would stay in place.
  dirty_ = true;
  const Status saved = Save();
  Log::Warning(what + ", the whole file is kept as '" + *aside + "'" +
               (saved ? "" : "; the readable part is not saved yet: " + saved.ErrorMessage()));
}

void Preferences::Notify(WriteKind kind, std::string_view key, int value) {
  if (observer_) observer_(Write{kind, std::string(key), value});
}

Preferences& Preferences::Instance() {
  std::unique_ptr<Preferences>& slot = InstanceSlot();
  // Also true after SetInstance was given null, so the next call builds a fresh store from
  // storage.
  if (!slot) {
    Storage storage = Storage::Instance();
    if (Status opened = storage.Open(); opened) {
      slot = std::make_unique<Preferences>(std::move(storage), kFileName);
    } else {
      Log::Warning(opened.ErrorMessage() + "; preferences are kept in memory only");
      slot = std::make_unique<Preferences>(std::filesystem::path{});
    }
  }
  return *slot;
}

std::unique_ptr<Preferences> Preferences::SetInstance(std::unique_ptr<Preferences> store) {
  std::unique_ptr<Preferences>& slot = InstanceSlot();
  // The former store goes back to the caller, possibly null. If the caller drops it, its
  // destructor still saves unsaved changes.
  std::swap(slot, store);
  return store;
}

}  // namespace engine
