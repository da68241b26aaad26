#include "engine/prefs/Preferences.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"

namespace engine {
namespace {

using Values = std::map<std::string, int, std::less<>>;

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF): what the JSON
// writer and reader accept.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  auto continuation = [&](size_t at, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    if (at >= text.size()) return false;
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte >= lo && byte <= hi;
  };
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    bool ok = false;
    if (lead <= 0x7F) {
      length = 1;
      ok = true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      ok = continuation(i + 1);
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      const unsigned char lo = lead == 0xE0 ? 0xA0 : 0x80;
      const unsigned char hi = lead == 0xED ? 0x9F : 0xBF;
      ok = continuation(i + 1, lo, hi) && continuation(i + 2);
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      const unsigned char lo = lead == 0xF0 ? 0x90 : 0x80;
      const unsigned char hi = lead == 0xF4 ? 0x8F : 0xBF;
      ok = continuation(i + 1, lo, hi) && continuation(i + 2) && continuation(i + 3);
    }
    if (!ok) return false;
    i += length;
  }
  return true;
}

// For messages: a key as JSON would write it, with bytes that are not UTF-8 as \xNN.
std::string Quoted(std::string_view key) {
  if (IsValidUtf8(key)) return nlohmann::json(std::string(key)).dump();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Reads the file as a stream of events and accepts exactly one flat object of integers,
// stopping at the first thing that is not, so a hostile file costs no more than its size.
class ValuesReader {
 public:
  using json = nlohmann::json;

  bool null() { return Refuse("null"); }
  bool boolean(bool) { return Refuse("a boolean"); }
  bool number_integer(json::number_integer_t value) {
    if (value < INT_MIN || value > INT_MAX) return OutOfRange(std::to_string(value));
    return Store(static_cast<int>(value));
  }
  bool number_unsigned(json::number_unsigned_t value) {
    if (value > static_cast<json::number_unsigned_t>(INT_MAX)) {
      return OutOfRange(std::to_string(value));
    }
    return Store(static_cast<int>(value));
  }
  bool number_float(json::number_float_t, const std::string& text) {
    return Refuse("the number " + text + ", which is not an integer within int range");
  }
  bool string(std::string&) { return Refuse("a string"); }
  bool binary(json::binary_t&) { return Refuse("binary data"); }
  bool start_object(size_t) {
    if (depth_ > 0) return Refuse("a nested object");
    ++depth_;
    return true;
  }
  bool key(std::string& key) {
    if (values_.count(key) != 0) return Fail("the key " + Quoted(key) + " appears twice");
    key_ = key;
    return true;
  }
  bool end_object() {
    --depth_;
    return true;
  }
  bool start_array(size_t) { return Refuse("an array"); }
  bool end_array() { return true; }
  bool parse_error(size_t, const std::string&, const json::exception& error) {
    return Fail(std::string("not valid JSON: ") + error.what());
  }

  Values& TakeValues() { return values_; }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  bool Refuse(const std::string& what) {
    if (depth_ == 0) return Fail("not a JSON object of integers (found " + what + ")");
    return Fail("the value of " + Quoted(key_) + " is " + what + ", not an integer");
  }
  bool OutOfRange(const std::string& text) {
    if (depth_ == 0) return Fail("not a JSON object of integers (found a number)");
    return Fail("the value of " + Quoted(key_) + " (" + text + ") is outside int range");
  }
  bool Store(int value) {
    if (depth_ == 0) return Fail("not a JSON object of integers (found a number)");
    values_[key_] = value;
    return true;
  }

  int depth_ = 0;
  std::string key_;
  Values values_;
  std::string error_;
};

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
    Log::Warning("preference key " + Quoted(key) + " is not valid UTF-8 text; not stored");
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
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
      return Fail("cannot save preferences to '" + path_.string() + "': cannot create '" +
                  directory.string() + "': " + error.message());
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
  ValuesReader reader;
  const bool ok = nlohmann::json::sax_parse(text, &reader);
  if (!ok) return Fail(reader.Error().empty() ? "not valid JSON" : reader.Error());
  return std::move(reader.TakeValues());
}

void Preferences::Load() {
  if (path_.empty()) return;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path_, error);
  if (status.type() == std::filesystem::file_type::not_found) return;

  auto bytes = ReadFileBytes(path_, kMaxFileBytes);
  if (!bytes) {
    MoveAside(bytes.ErrorMessage());
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  auto parsed = Parse(text);
  if (!parsed) {
    MoveAside(parsed.ErrorMessage());
    return;
  }
  values_ = std::move(*parsed);
}

void Preferences::MoveAside(const std::string& reason) {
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
      std::filesystem::remove(path_, error);
    } else {
      error.clear();
      std::filesystem::rename(path_, aside, error);
    }
    if (error) break;
    Log::Warning("preferences file '" + path_.string() + "' is unreadable (" + reason +
                 "); kept as '" + aside.string() + "', starting from defaults");
    return;
  }
  Log::Warning("preferences file '" + path_.string() + "' is unreadable (" + reason +
               ") and could not be moved aside" + (error ? ": " + error.message() : "") +
               "; starting from defaults");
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
