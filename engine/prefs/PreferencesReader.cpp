#include "engine/prefs/PreferencesReader.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/prefs/PreferenceKey.h"

namespace engine {
namespace {

constexpr size_t kProblemsShown = 3;
// How many commas before a break are tried as the end of the object; one inside a cut key
// costs a try.
constexpr int kCutAttempts = 8;

// Reads the text as a stream of events. Inside the top object a bad value costs only its
// own entry; everything nested in one is skipped.
class EntriesReader {
 public:
  using json = nlohmann::json;

  bool null() { return NotAnInteger("null"); }
  bool boolean(bool) { return NotAnInteger("a boolean"); }
  bool number_integer(json::number_integer_t value) {
    if (value < INT_MIN || value > INT_MAX) return OutOfRange(std::to_string(value));
    return Integer(static_cast<int>(value));
  }
  bool number_unsigned(json::number_unsigned_t value) {
    if (value > static_cast<json::number_unsigned_t>(INT_MAX)) {
      return OutOfRange(std::to_string(value));
    }
    return Integer(static_cast<int>(value));
  }
  bool number_float(json::number_float_t, const std::string& text) {
    if (depth_ == 0) return NotAnObject("a number");
    if (depth_ == 1) {
      SetAside("the value of " + QuotedKey(key_) + " (" + text +
               ") is not an integer within int range");
    }
    return true;
  }
  bool string(std::string&) { return NotAnInteger("a string"); }
  bool binary(json::binary_t&) { return NotAnInteger("binary data"); }
  bool start_object(size_t) {
    if (depth_ == 1) {
      SetAside("the value of " + QuotedKey(key_) + " is a nested object, not an integer");
    }
    ++depth_;
    return true;
  }
  bool key(std::string& key) {
    if (depth_ != 1) return true;
    key_ = key;
    skipValue_ = false;
    if (seen_.insert(key).second) return true;
    // Which of the values was meant cannot be told: neither is kept.
    values_.erase(key);
    if (doubled_.insert(key).second) {
      SetAside("the key " + QuotedKey(key) + " appears more than once");
    }
    skipValue_ = true;
    return true;
  }
  bool end_object() {
    if (--depth_ == 0) closed_ = true;
    return true;
  }
  bool start_array(size_t) {
    if (depth_ == 0) return NotAnObject("an array");
    if (depth_ == 1) SetAside("the value of " + QuotedKey(key_) + " is an array, not an integer");
    ++depth_;
    return true;
  }
  bool end_array() {
    --depth_;
    return true;
  }
  bool parse_error(size_t position, const std::string&, const json::exception& error) {
    syntaxError_ = std::string("not valid JSON: ") + error.what();
    errorPosition_ = position;
    return false;
  }

  bool BrokenInsideTheObject() const { return !syntaxError_.empty() && depth_ > 0 && !closed_; }
  size_t ErrorPosition() const { return errorPosition_; }

  // What was read; with `keepValues` false only the problems, for values that cannot be
  // trusted. A syntax error, if any, comes last.
  PreferencesText Take(bool keepValues) {
    if (!syntaxError_.empty()) Note(std::move(syntaxError_));
    if (keepValues) text_.values = std::move(values_);
    return std::move(text_);
  }

 private:
  bool NotAnObject(const std::string& found) {
    Note("not a JSON object of integers (found " + found + ")");
    return false;
  }
  bool NotAnInteger(const std::string& what) {
    if (depth_ == 0) return NotAnObject(what);
    if (depth_ == 1) {
      SetAside("the value of " + QuotedKey(key_) + " is " + what + ", not an integer");
    }
    return true;
  }
  bool OutOfRange(const std::string& text) {
    if (depth_ == 0) return NotAnObject("a number");
    if (depth_ == 1) {
      SetAside("the value of " + QuotedKey(key_) + " (" + text + ") is outside int range");
    }
    return true;
  }
  bool Integer(int value) {
    if (depth_ == 0) return NotAnObject("a number");
    if (depth_ == 1 && !skipValue_) values_[key_] = value;
    return true;
  }
  void SetAside(std::string message) {
    if (!skipValue_) Note(std::move(message));
    skipValue_ = true;
  }
  void Note(std::string message) {
    if (text_.problems.size() < kProblemsShown) text_.problems.push_back(std::move(message));
    ++text_.problemCount;
  }

  int depth_ = 0;
  bool closed_ = false;
  std::string key_;
  bool skipValue_ = false;
  std::set<std::string, std::less<>> seen_;
  std::set<std::string, std::less<>> doubled_;
  std::map<std::string, int, std::less<>> values_;
  std::string syntaxError_;
  size_t errorPosition_ = 0;
  PreferencesText text_;
};

}  // namespace

std::string PreferencesText::Summary() const {
  std::string out;
  for (const std::string& problem : problems) {
    if (!out.empty()) out += "; ";
    out += problem;
  }
  if (problemCount > problems.size()) {
    out += "; and " + std::to_string(problemCount - problems.size()) + " more";
  }
  return out;
}

PreferencesText ReadPreferencesText(std::string_view text) {
  EntriesReader reader;
  if (nlohmann::json::sax_parse(text, &reader)) return reader.Take(true);
  if (reader.BrokenInsideTheObject()) {
    // Whatever stands before a comma was read whole: try the object closed there.
    size_t end = std::min(reader.ErrorPosition(), text.size());
    for (int attempt = 0; attempt < kCutAttempts && end > 0; ++attempt) {
      const size_t comma = text.rfind(',', end - 1);
      if (comma == std::string_view::npos) break;
      std::string cut(text.substr(0, comma));
      cut += '}';
      EntriesReader prefix;
      if (nlohmann::json::sax_parse(cut, &prefix)) {
        PreferencesText read = reader.Take(false);
        read.values = prefix.Take(true).values;
        return read;
      }
      end = comma;
    }
    return reader.Take(false);
  }
  // Not an object (nothing was kept), or trailing text after a whole one, which spoils
  // nothing inside it.
  return reader.Take(true);
}

}  // namespace engine
