#include "engine/prefs/Preferences.h"

#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/FileSystem.h"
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

Preferences::Preferences(std::filesystem::path path, FileWriter writer)
    : path_(std::move(path)), writer_(std::move(writer)) {
  if (!writer_) writer_ = WriteFileAtomically;
  Load();
}

Preferences::~Preferences() {
  if (!dirty_ || path_.empty()) return;
  if (Status saved = Save(); !saved) {
    Log::Warning("preferences not saved: " + saved.ErrorMessage());
  }
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  auto found = values_.find(key);
  return found == values_.end() ? defaultValue : found->second;
}

void Preferences::SetInt(std::string_view key, int value) {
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
  Notify(WriteKind::Set, key, value);
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::DeleteKey(std::string_view key) {
  if (auto found = values_.find(key); found != values_.end()) {
    values_.erase(found);
    dirty_ = true;
  }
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
  if (!dirty_) return Done{};
  if (path_.empty()) return Fail("preferences are kept in memory only (no data directory)");
  const std::filesystem::path directory = path_.parent_path();
  if (!directory.empty()) {
    if (Status made = CreateDirectories(directory); !made) {
      return Fail("cannot save preferences to '" + path_.string() + "': " + made.ErrorMessage());
    }
  }
  const std::string text = Serialize(values_);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (Status written = writer_(path_, std::span(bytes, text.size())); !written) {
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
  if (!read.IsSound()) return Fail(read.Summary());
  return std::move(read.values);
}

void Preferences::Load() {
  if (path_.empty()) return;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path_, error);
  if (status.type() == std::filesystem::file_type::not_found) return;

  auto bytes = ReadFileBytes(path_, kMaxFileBytes);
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

Result<std::filesystem::path> Preferences::SetFileAside(bool keepInPlace) {
  std::error_code error;
  for (int n = 1; n < 10000; ++n) {
    std::filesystem::path aside = path_;
    aside += ".corrupt-" + std::to_string(n);
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) continue;
    // A hard link cannot replace an existing file, so a name taken meanwhile is never
    // overwritten; where links are not supported, rename the checked name.
    std::filesystem::create_hard_link(path_, aside, error);
    if (error == std::errc::file_exists) continue;
    if (!error) {
      if (!keepInPlace) std::filesystem::remove(path_, error);
    } else {
      error.clear();
      std::filesystem::rename(path_, aside, error);
    }
    if (error) break;
    return aside;
  }
  return Fail(error ? error.message() : std::string("no free name"));
}

void Preferences::StartFromDefaults(const std::string& reason) {
  auto aside = SetFileAside(false);
  if (!aside) {
    Log::Warning("preferences file '" + path_.string() + "' is unreadable (" + reason +
                 ") and could not be moved aside: " + aside.ErrorMessage() +
                 "; starting from defaults");
    return;
  }
  Log::Warning("preferences file '" + path_.string() + "' is unreadable (" + reason +
               "); kept as '" + aside->string() + "', starting from defaults");
}

void Preferences::KeepReadableEntries(const PreferencesText& read) {
  const std::string what = "preferences file '" + path_.string() + "' is partly unreadable (" +
                           read.Summary() + "); kept the " + std::to_string(values_.size()) +
                           " readable keys";
  // The whole file stays as it was under another name; the store's file becomes the
  // readable part, so the next start does not warn again.
  auto aside = SetFileAside(true);
  if (!aside) {
    Log::Warning(what + "; the file could not be kept aside: " + aside.ErrorMessage());
    return;
  }
  dirty_ = true;
  const Status saved = Save();
  Log::Warning(what + ", the whole file is kept as '" + aside->string() + "'" +
               (saved ? "" : "; the readable part is not saved yet: " + saved.ErrorMessage()));
}

void Preferences::Notify(WriteKind kind, std::string_view key, int value) {
  if (observer_) observer_(Write{kind, std::string(key), value});
}

Preferences& Preferences::Instance() {
  std::unique_ptr<Preferences>& slot = InstanceSlot();
  if (!slot) {
    auto directory = DataDirectory::Ensure();
    if (directory) {
      slot = std::make_unique<Preferences>(*directory / kFileName);
    } else {
      Log::Warning(directory.ErrorMessage() + "; preferences are kept in memory only");
      slot = std::make_unique<Preferences>(std::filesystem::path{});
    }
  }
  return *slot;
}

std::unique_ptr<Preferences> Preferences::SetInstance(std::unique_ptr<Preferences> store) {
  std::unique_ptr<Preferences>& slot = InstanceSlot();
  std::swap(slot, store);
  return store;
}

}  // namespace engine
