/*
 * Turns the JSON text of the places file into a list of places and a table from story number to
 * place. Reading goes from the file to each place, then to its water and pieces, and each level
 * checks its keys before it reads values. A Reader keeps the first problem with its location and
 * the read functions return false at once, so Parse yields either a complete book or one message.
 * Places are read before stories, because a story is stored as an index into the place list.
 */
#include "game/scenery/PlaceBook.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/math/HexColor.h"
#include "engine/scene/SceneFile.h"

namespace game {
namespace {

using nlohmann::json;

// Shows an offending value in an error message. A string is quoted without JSON escapes; anything
// else is dumped as JSON, so an empty json() standing for a missing key reads null.
std::string Describe(const json& value) {
  if (value.is_string()) return "\"" + value.get<std::string>() + "\"";
  return value.dump();
}

// Reads one entry's keys into a place, keeping the first problem as "<where>: <what>".
class Reader {
 public:
  explicit Reader(std::string where) : where_(std::move(where)) {}

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // Returns false so that a caller can record the problem and leave in one statement. A later call
  // does not replace the first message.
  bool Fail(const std::string& what) {
    if (error_.empty()) error_ = where_ + ": " + what;
    return false;
  }

  // Refuses keys outside the known list, so a misspelt optional key is reported instead of
  // silently leaving a default. Missing keys pass here. Callers run this first, because their key
  // lookups rely on the value being an object.
  bool Keys(const json& object, std::initializer_list<const char*> known, const char* what) {
    if (!object.is_object()) return Fail(std::string(what) + " must be an object");
    std::string list;
    for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    for (const auto& item : object.items()) {
      const std::string& key = item.key();
      if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; })) {
        return Fail(std::string(what) + " has an unknown key '" + key + "' (known: " + list + ")");
      }
    }
    return true;
  }

  // A colour has no default here, so a missing key is an error, unlike in Number. The contains
  // test must come first: operator[] on a const json needs the key to exist.
  bool Color(const json& object, const char* key, engine::Color& out) {
    if (!object.contains(key)) return Fail("\"" + std::string(key) + "\" is missing");
    return ColorValue(object[key], key, out);
  }

  // Takes the value instead of a key, so elements of a list go through the same check; the label
  // then reads like colors[0]. On failure the output is left as it was.
  bool ColorValue(const json& value, const std::string& what, engine::Color& out) {
    if (value.is_string()) {
      if (auto parsed = engine::ParseHexColor(value.get_ref<const std::string&>())) {
        out = *parsed;
        return true;
      }
    }
    return Fail("\"" + what + "\" must be a colour \"#RRGGBB\", got " + Describe(value));
  }

  // An absent key counts as success and leaves the output untouched, which is how the initial
  // values in PieceRule, WaterRule and Place take effect.
  bool Number(const json& object, const char* key, float low, float high, float& out) {
    if (!object.contains(key)) return true;  // keeps its default
    const json& value = object[key];
    if (!value.is_number() || value.get<double>() < low || value.get<double>() > high) {
      return Fail("\"" + std::string(key) + "\" must be a number from " + Show(low) + " to " +
                  Show(high) + ", got " + Describe(value));
    }
    out = value.get<float>();
    return true;
  }

 private:
  // With %g the limits read 0.5 and 8, where std::to_string would print 0.500000 and 8.000000.
  static std::string Show(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
  }

  std::string where_;
  std::string error_;
};

// Serves both the lookup in ReadPiece and the list in its messages, so a kind added here is
// accepted and advertised together.
const std::vector<std::pair<std::string, PieceKind>>& KindNames() {
  static const std::vector<std::pair<std::string, PieceKind>> names{
      {"hill", PieceKind::Hill},   {"peak", PieceKind::Peak},     {"tree", PieceKind::Tree},
      {"pine", PieceKind::Pine},   {"flower", PieceKind::Flower}, {"rock", PieceKind::Rock},
      {"house", PieceKind::House}, {"lamp", PieceKind::Lamp},     {"wave", PieceKind::Wave},
      {"star", PieceKind::Star},   {"moon", PieceKind::Moon}};
  return names;
}

std::string KnownKinds() {
  std::string list;
  for (const auto& [name, kind] : KindNames()) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// Writes into the output as it goes, so after a false return the piece may be half filled;
// ReadPlace then drops it.
bool ReadPiece(const json& entry, Reader& read, PieceRule& out) {
  if (!read.Keys(entry, {"kind", "density", "size", "clearance", "colors"}, "the piece")) {
    return false;
  }
  if (!entry.contains("kind") || !entry["kind"].is_string()) {
    return read.Fail("\"kind\" must be one of " + KnownKinds());
  }
  const std::string kind = entry["kind"].get<std::string>();
  const auto& names = KindNames();
  auto found =
      std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == kind; });
  if (found == names.end()) {
    return read.Fail("\"kind\" is \"" + kind + "\" (known: " + KnownKinds() + ")");
  }
  out.kind = found->second;
  if (!read.Number(entry, "density", 0.0f, 1.0f, out.density)) return false;
  if (entry.contains("size")) {
    const json& size = entry["size"];
    // The type tests stand before the comparisons because get<double>() throws on a non-number.
    // [1, 2.5] passes, [2, 2] fixes the size, and [2, 1] or [0, 1] is refused.
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number() ||
        size[0].get<double>() <= 0.0 || size[1].get<double>() < size[0].get<double>() ||
        size[1].get<double>() > 8.0) {
      return read.Fail(
          "\"size\" must be [smallest, largest] across in cells, 0 < smallest <= "
          "largest <= 8, got " +
          Describe(size));
    }
    out.minSize = size[0].get<float>();
    out.maxSize = size[1].get<float>();
  }
  if (entry.contains("clearance")) {
    const json& c = entry["clearance"];
    // The JSON type must be an integer, so 2.0 is refused although its value is whole.
    if (!c.is_number_integer() || c.get<int>() < 1 || c.get<int>() > 8) {
      return read.Fail("\"clearance\" must be a whole number of cells from 1 to 8, got " +
                       Describe(c));
    }
    out.clearance = c.get<int>();
  }
  if (!entry.contains("colors") || !entry["colors"].is_array() || entry["colors"].empty()) {
    return read.Fail("\"colors\" must list at least one colour \"#RRGGBB\"");
  }
  // Colours are numbered from 0 in messages, while pieces and places are numbered from 1.
  for (std::size_t i = 0; i < entry["colors"].size(); ++i) {
    engine::Color color;
    if (!read.ColorValue(entry["colors"][i], "colors[" + std::to_string(i) + "]", color)) {
      return false;
    }
    out.colors.push_back(color);
  }
  return true;
}

bool ReadWater(const json& entry, Reader& read, WaterRule& out) {
  if (!read.Keys(entry, {"side", "depth", "color", "shore"}, "\"water\"")) return false;
  static const std::vector<std::pair<std::string, WaterRule::Side>> sides{
      {"top", WaterRule::Side::Top},
      {"bottom", WaterRule::Side::Bottom},
      {"left", WaterRule::Side::Left},
      {"right", WaterRule::Side::Right}};
  // A missing side becomes null, matches no entry below and is reported by the same message as a
  // wrong one.
  const json side = entry.value("side", json());
  auto found = std::find_if(sides.begin(), sides.end(), [&](const auto& s) {
    // The string test guards the get, which throws on any other type.
    return side.is_string() && side.get<std::string>() == s.first;
  });
  if (found == sides.end()) {
    return read.Fail("water \"side\" must be \"top\", \"bottom\", \"left\" or \"right\", got " +
                     Describe(side));
  }
  out.side = found->second;
  // Stops at the first failure. The depth may be left out; both colours are required.
  return read.Number(entry, "depth", 0.5f, 8.0f, out.depth) &&
         read.Color(entry, "color", out.color) && read.Color(entry, "shore", out.shore);
}

bool ReadPlace(const json& entry, Reader& read, Place& out) {
  if (!read.Keys(entry, {"name", "sky", "ground", "bed", "light", "water", "pieces"},
                 "the place")) {
    return false;
  }
  if (!entry.contains("name") || !entry["name"].is_string() ||
      entry["name"].get_ref<const std::string&>().empty()) {
    return read.Fail("\"name\" must be a non-empty string");
  }
  out.name = entry["name"].get<std::string>();
  if (!entry.contains("sky")) return read.Fail("\"sky\" is missing");
  const json& sky = entry["sky"];
  if (!read.Keys(sky, {"top", "horizon"}, "\"sky\"") || !read.Color(sky, "top", out.skyTop) ||
      !read.Color(sky, "horizon", out.horizon) || !read.Color(entry, "ground", out.ground)) {
    return false;
  }
  // Needs the ground colour, so it follows that read, and an explicit bed then replaces it. A
  // ground of 0.5, 0.5, 0.5 gives a bed of 0.45, 0.465, 0.43.
  out.bed = BedUnder(out.ground);
  if (entry.contains("bed") && !read.Color(entry, "bed", out.bed)) return false;
  if (entry.contains("light")) {
    const json& light = entry["light"];
    if (!read.Keys(light, {"ambient", "diffuse"}, "\"light\"") ||
        !read.Number(light, "ambient", 0.2f, 1.0f, out.ambient) ||
        !read.Number(light, "diffuse", 0.0f, 1.0f, out.diffuse)) {
      return false;
    }
  }
  if (entry.contains("water")) {
    // Read into a local first, so the place has water only once the whole entry has passed. This
    // must happen before the pieces, whose check below looks at it.
    WaterRule water;
    if (!ReadWater(entry["water"], read, water)) return false;
    out.water = water;
  }
  // The list must be present but may be empty, which gives a place without scenery.
  if (!entry.contains("pieces") || !entry["pieces"].is_array()) {
    return read.Fail("\"pieces\" must be a list");
  }
  for (std::size_t i = 0; i < entry["pieces"].size(); ++i) {
    PieceRule piece;
    // The piece gets its own Reader so that its number ends up inside the place's message, as in
    // "place 2 ('x'): piece 3: ...".
    Reader inner(std::string("piece ") + std::to_string(i + 1));
    if (!ReadPiece(entry["pieces"][i], inner, piece)) return read.Fail(inner.Error());
    // These three kinds need a strip of water. The test sits here because ReadPiece does not see
    // the place.
    const bool onWater = piece.kind == PieceKind::Wave || piece.kind == PieceKind::Star ||
                         piece.kind == PieceKind::Moon;
    if (onWater && !out.water) {
      return read.Fail("piece " + std::to_string(i + 1) + ": a " +
                       entry["pieces"][i]["kind"].get<std::string>() +
                       " lies on the water, and the place has no \"water\"");
    }
    out.pieces.push_back(std::move(piece));
  }
  return true;
}

}  // namespace

engine::Result<PlaceBook> PlaceBook::Parse(std::string_view text, const std::string& file) {
  auto read = engine::SceneFile::ParseJson(text, file);
  if (!read) return engine::Fail(read.ErrorMessage());
  const json& parsed = read.Value();
  Reader top(file);
  if (!top.Keys(parsed, {"stories", "places"}, "the file")) return engine::Fail(top.Error());
  if (!parsed.contains("places") || !parsed["places"].is_array() || parsed["places"].empty()) {
    return engine::Fail(file + ": \"places\" must list at least one place");
  }
  PlaceBook book;
  std::set<std::string> names;
  const json& list = parsed["places"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string where = file + ": place " + std::to_string(i + 1);
    // Looks at the name before ReadPlace validates it, only to make messages easier to trace; an
    // entry that is no object or has no string name is known by its number alone.
    if (list[i].is_object() && list[i].contains("name") && list[i]["name"].is_string()) {
      where += " ('" + list[i]["name"].get<std::string>() + "')";
    }
    Reader entry(where);
    Place place;
    if (!ReadPlace(list[i], entry, place)) return engine::Fail(entry.Error());
    // Names must be unique because Find returns the first match, which would leave a second place
    // of that name out of reach for the stories.
    if (!names.insert(place.name).second) return engine::Fail(where + ": the name is used twice");
    book.places_.push_back(std::move(place));
  }
  const json stories = parsed.value("stories", json());
  if (!stories.is_array() || stories.size() != kStoryCount) {
    return engine::Fail(file + ": \"stories\" must name the place of each of the " +
                        std::to_string(kStoryCount) + " stories, got " + Describe(stories));
  }
  for (std::size_t story = 0; story < stories.size(); ++story) {
    const json& name = stories[story];
    // The pointer leads into the book's own list, which no longer grows at this point, so it stays
    // valid for the subtraction below.
    const Place* place = name.is_string() ? book.Find(name.get<std::string>()) : nullptr;
    if (!place) {
      return engine::Fail(file + ": story " + std::to_string(story) + " names the place " +
                          Describe(name) + ", which is not listed (places: " + book.Names() + ")");
    }
    // The distance from the start of the list is the index: the third place gives 2. Unlike a
    // pointer, an index still holds in a copy of the book.
    book.stories_[story] = static_cast<std::size_t>(place - book.places_.data());
  }
  return book;
}

// Compares names exactly, including case. The result points into the book and is null when nothing
// matches.
const Place* PlaceBook::Find(std::string_view name) const {
  for (const Place& place : places_) {
    if (place.name == name) return &place;
  }
  return nullptr;
}

const Place& PlaceBook::ForStory(int storyNo) const {
  // Numbers out of range fall to the nearest story: -1 gives story 0, and kStoryCount gives the
  // last one.
  const int story = std::clamp(storyNo, 0, kStoryCount - 1);
  return places_[stories_[static_cast<std::size_t>(story)]];
}

// Joins the names in file order for the message about an unlisted place.
std::string PlaceBook::Names() const {
  std::string list;
  for (const Place& place : places_) list += (list.empty() ? "" : ", ") + place.name;
  return list;
}

}  // namespace game
