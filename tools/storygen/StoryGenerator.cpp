/*
 * Turns the JSON description of one story stage into two texts, a scene file and an animator
 * controller, with failures reported as a message instead of an exception. Each picture piece is
 * first read into numbers at the segment boundaries, one more than there are lines, and both
 * outputs are then built from that same list of pieces. Their order matters, because the
 * controller addresses a piece by its index among the children the scene writes. Output objects
 * are built as ordered key lists and printed by the inline writers, so equal input gives equal
 * text, which a byte-for-byte comparison relies on.
 */
#include "StoryGenerator.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace storygen {
namespace {

using nlohmann::json;

// One line of text lasts one segment. The controller's length is cut to whole seconds, so a
// fractional value here could make the state end before its last key.
constexpr double kSegmentSeconds = 2.0;
constexpr double kBob = 0.03;  // how far the engine rocks up while it runs

struct Friend {
  const char* name;
  const char* color;
  const char* mark;
};

// The cars' colours and marks, as the car prefabs have them.
constexpr Friend kFriends[] = {
    {"Red", "#E53935", "Circle"},   {"Blue", "#1E88E5", "Triangle"},  {"Yellow", "#FDD835", "Star"},
    {"Green", "#43A047", "Square"}, {"Orange", "#FB8C00", "Diamond"}, {"Purple", "#8E24AA", "Moon"},
    {"Pink", "#F06292", "Heart"},   {"Black", "#34343C", "Plus"},
};

// Matches the exact spelling, capitals included. Returns null for an unknown colour, which the
// caller has to check before using the mark or hex value.
const Friend* FriendNamed(const std::string& name) {
  for (const Friend& f : kFriends) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// Keeps three decimals, so 0.30000000000000004 becomes 0.3. A tiny negative such as -0.0004 rounds
// to negative zero, which compares equal to 0.0 and is replaced by the positive one.
double Round(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  return r == 0.0 ? 0.0 : r;  // no "-0"
}

// JSON on one line with a space after ',' and ':', as the content files are written.
std::string Inline(const json& j) {
  if (j.is_object()) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : j.items()) {
      if (!first) out += ", ";
      first = false;
      // Dumping the key through json adds the quotes and escapes.
      out += json(key).dump() + ": " + Inline(value);
    }
    return out + "}";
  }
  if (j.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < j.size(); ++i) {
      if (i) out += ", ";
      out += Inline(j[i]);
    }
    return out + "]";
  }
  if (j.is_number_float()) {
    const double v = Round(j.get<double>());
    // Whole floats below a million lose their decimal point: 2.0 is written as 2, while 0.625
    // stays as it is. Integers in the input do not come here and are dumped unchanged.
    if (v == std::floor(v) && std::fabs(v) < 1e6) return std::to_string(static_cast<long long>(v));
    return json(v).dump();
  }
  return j.dump();
}

// An ordered object: nlohmann's object sorts its keys, the files keep the order written.
json Obj(std::initializer_list<std::pair<std::string, json>> members) {
  // The members are kept as an array of [key, value] pairs under the single marker key
  // "__ordered". To add a member later, push a pair onto that array; a key set on the object
  // itself would not be printed.
  json j = json::array();
  for (const auto& [key, value] : members) j.push_back(json::array({key, value}));
  return json{{"__ordered", j}};
}

std::string InlineOrdered(const json& j);

// Picks the writer for a value. Arrays are walked here because component lists hold ordered
// objects. A plain object goes to Inline, which does not look for the marker, so an ordered object
// must not be nested inside a plain one.
std::string InlineOrderedValue(const json& j) {
  if (j.is_object() && j.contains("__ordered")) return InlineOrdered(j);
  if (j.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < j.size(); ++i) {
      if (i) out += ", ";
      out += InlineOrderedValue(j[i]);
    }
    return out + "]";
  }
  return Inline(j);
}

// Needs an object made by Obj: the const lookup of "__ordered" has no defined result when the key
// is absent.
std::string InlineOrdered(const json& j) {
  std::string out = "{";
  const json& members = j["__ordered"];
  for (size_t i = 0; i < members.size(); ++i) {
    if (i) out += ", ";
    out += json(members[i][0].get<std::string>()).dump() + ": " + InlineOrderedValue(members[i][1]);
  }
  return out + "}";
}

// Thrown by the readers below and caught in Generate. It does not derive from std::exception, so
// it needs a catch clause of its own.
struct Failure {
  std::string message;
};

// A value of the picture at each segment boundary: one number for all, or one per boundary.
std::vector<double> Boundaries(const json& actor, const char* key, double fallback, size_t count,
                               const std::string& who) {
  // The result has count entries on every path, so callers can index all boundaries without
  // further checks.
  if (!actor.contains(key)) return std::vector<double>(count, fallback);
  const json& v = actor[key];
  if (v.is_number()) return std::vector<double>(count, v.get<double>());
  // A stage with three lines has four boundaries, so its lists need four numbers.
  if (!v.is_array() || v.size() != count) {
    throw Failure{who + ": \"" + key + "\" must be a number or a list of " + std::to_string(count) +
                  " numbers (one per line, and the start)"};
  }
  std::vector<double> out;
  for (const auto& n : v) {
    if (!n.is_number()) throw Failure{who + ": \"" + key + "\" holds " + n.dump()};
    out.push_back(n.get<double>());
  }
  return out;
}

// Tells whether a value needs a track at all. Comparing with the first entry rather than the
// neighbour keeps a slow drift from passing as constant. An empty list counts as constant, since
// front() is not reached.
bool Constant(const std::vector<double>& v) {
  for (double x : v) {
    if (std::fabs(x - v.front()) > 1e-9) return false;
  }
  return true;
}

// Maps 0 to 0 and 1 to 1 with zero slope at both ends. The quarter points used below give 0.15625,
// 0.5 and 0.84375.
double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

// Keys through the boundaries; eased pieces start and stop gently, each in its own two
// seconds.
json Keys(const std::vector<double>& at, bool eased) {
  // Expects at least one boundary. Moving from 0 to 4 in the first segment gives, when eased,
  // 0.625 at 0.5 s, 2 at 1 s, 3.375 at 1.5 s and 4 at 2 s.
  json keys = json::array();
  keys.push_back(json::array({0.0, Round(at[0])}));
  for (size_t b = 1; b < at.size(); ++b) {
    const double t0 = kSegmentSeconds * static_cast<double>(b - 1);
    const double from = at[b - 1];
    const double to = at[b];
    // A segment without movement gets only its end key, since the points between would all repeat
    // the same value.
    if (eased && std::fabs(to - from) > 1e-9) {
      for (double f : {0.25, 0.5, 0.75}) {
        keys.push_back(
            json::array({Round(t0 + f * kSegmentSeconds), Round(from + (to - from) * Smooth(f))}));
      }
    }
    keys.push_back(json::array({Round(t0 + kSegmentSeconds), Round(to)}));
  }
  return keys;
}

// The engine rocks while it runs and rests still while it stands.
json BobKeys(const std::vector<double>& x, double y) {
  // Here x only decides which segments move; the keys hold heights. With y at 0.28 a moving
  // segment runs 0.28, 0.31, 0.28, 0.31, 0.28, so it rocks twice and ends at rest, ready to join a
  // standing segment.
  json keys = json::array();
  keys.push_back(json::array({0.0, Round(y)}));
  for (size_t b = 1; b < x.size(); ++b) {
    const double t0 = kSegmentSeconds * static_cast<double>(b - 1);
    if (std::fabs(x[b] - x[b - 1]) > 1e-9) {
      for (double f : {0.25, 0.5, 0.75}) {
        keys.push_back(
            json::array({Round(t0 + f * kSegmentSeconds), Round(f == 0.5 ? y : y + kBob)}));
      }
    }
    keys.push_back(json::array({Round(t0 + kSegmentSeconds), Round(y)}));
  }
  return keys;
}

// One picture piece, ready to be written. The lists x, y, z and turn hold one entry per boundary;
// scale stays empty unless hasScale is set, so check that flag before reading it.
struct Actor {
  std::string name;
  json components;  // ordered list of components
  double scaleX = 1.0;
  std::vector<double> x, y, z, scale;
  bool eased = true;
  bool bob = false;
  bool hasScale = false;
  std::vector<double> turn;  // degrees about the vertical
};

// Checks one piece and fills in its defaults: the look or prop chooses the components and the
// resting height, then the boundary lists are read, and following is applied last because it
// rewrites x and z. Only pieces read before this one are in earlier, so a chain of followers works
// and a circle cannot arise.
Actor ReadActor(const json& a, size_t count, const std::map<std::string, Actor>& earlier) {
  if (!a.is_object() || !a.contains("name") || !a["name"].is_string()) {
    throw Failure{"a picture piece needs a \"name\": " + a.dump()};
  }
  // Any other key is refused, so a misspelt one is reported instead of silently leaving a default
  // in place.
  static const std::set<std::string> kKeys{"name", "look", "color", "prop", "size",   "x",
                                           "y",    "z",    "scale", "turn", "follow", "from"};
  Actor actor;
  actor.name = a["name"].get<std::string>();
  const std::string who = "picture piece '" + actor.name + "'";
  for (const auto& [key, value] : a.items()) {
    if (!kKeys.count(key)) throw Failure{who + ": unknown key \"" + key + "\""};
  }
  double y = 0.0;
  if (a.contains("look")) {
    // A value that is not a string becomes empty and so ends in the error for an unknown look.
    const std::string look = a["look"].is_string() ? a["look"].get<std::string>() : "";
    if (look == "Engine") {
      actor.components = json::array({Obj({{"type", "CarLook"},
                                           {"fields", Obj({{"bodyColor", "#FFF4DC"},
                                                           {"size", {1.8, 0.8, 0.8}},
                                                           {"hasFace", true},
                                                           {"shape", "Engine"}})}})});
      // A negative x scale mirrors the piece. It ends up in the scene's transform.
      actor.scaleX = -1.0;  // the engine faces right, the way the story runs
      actor.bob = true;
      y = 0.28;
    } else if (look == "Car" || look == "Friend") {
      const std::string color =
          a.contains("color") && a["color"].is_string() ? a["color"].get<std::string>() : "";
      const Friend* f = FriendNamed(color);
      if (!f)
        throw Failure{who + ": \"color\" must be one of the car colours (Red, Blue, ...), got " +
                      color};
      // A friend is a car with a face: a character of the tale.
      const bool face = look == "Friend";
      // Black is tested before the face, so a black Friend keeps its face but has the hopper's
      // shape and its height of 0.5 instead of 0.75.
      const bool hopper = color == "Black";
      actor.components = json::array({Obj({{"type", "CarLook"},
                                           {"fields", Obj({{"bodyColor", f->color},
                                                           {"size", hopper ? json{0.9, 0.5, 0.8}
                                                                    : face ? json{0.9, 0.75, 0.8}
                                                                           : json{0.9, 0.6, 0.8}},
                                                           {"hasFace", face},
                                                           {"shape", hopper ? "Hopper" : "Box"},
                                                           {"mark", f->mark}})}})});
      y = 0.3;
    } else {
      throw Failure{who + ": \"look\" must be Engine, Car or Friend"};
    }
  } else if (a.contains("prop")) {
    const std::string prop = a["prop"].is_string() ? a["prop"].get<std::string>() : "";
    // How high each kind stands or flies over the ground unless the piece says.
    static const std::map<std::string, double> kHeights{
        {"Sun", 0.5},   {"Cloud", 2.4}, {"Flag", 0.0}, {"Star", 1.0}, {"Snow", 1.2},  {"Leaf", 0.8},
        {"Acorn", 0.0}, {"Bird", 1.3},  {"Ship", 0.0}, {"Fish", 0.2}, {"Bridge", 0.0}};
    // Checked before at() below, which would otherwise throw an exception that the callers here do
    // not translate.
    if (!kHeights.count(prop)) {
      throw Failure{who + ": \"prop\" must be Sun, Cloud, Flag, Star, Snow, Leaf, Acorn, Bird, " +
                    "Ship, Fish or Bridge"};
    }
    y = kHeights.at(prop);
    const double size = a.contains("size") && a["size"].is_number() ? a["size"].get<double>() : 1.0;
    actor.components = json::array(
        {Obj({{"type", "StoryProp"}, {"fields", Obj({{"kind", prop}, {"size", size}})}})});
    actor.eased = false;  // the sky drifts evenly
  } else {
    throw Failure{who + ": give it a \"look\" (a car) or a \"prop\""};
  }
  // The y fallback is the height chosen above, so a piece that gives its own "y" replaces it
  // entirely.
  actor.x = Boundaries(a, "x", 0.0, count, who);
  actor.y = Boundaries(a, "y", y, count, who);
  actor.z = Boundaries(a, "z", 3.4, count, who);
  if (a.contains("scale")) {
    if (!a.contains("prop")) throw Failure{who + ": only props grow and shrink"};
    actor.scale = Boundaries(a, "scale", 1.0, count, who);
    actor.hasScale = true;
  }
  if (a.contains("turn")) {
    if (!a.contains("prop")) throw Failure{who + ": only props turn"};
    actor.turn = Boundaries(a, "turn", 0.0, count, who);
  } else {
    // Filled with zeros rather than left empty, because the scene writer reads turn.front() for
    // every piece.
    actor.turn.assign(count, 0.0);
  }
  if (a.contains("follow")) {
    const std::string leader = a["follow"].is_string() ? a["follow"].get<std::string>() : "";
    const auto found = earlier.find(leader);
    if (found == earlier.end())
      throw Failure{who + ": follows '" + leader + "', which is not an earlier piece"};
    // A missing or non-integer "from" means the start. The largest value allowed is the number of
    // lines, which is the final boundary.
    const int from = a.contains("from") && a["from"].is_number_integer() ? a["from"].get<int>() : 0;
    if (from < 0 || static_cast<size_t>(from) >= count)
      throw Failure{who + ": \"from\" is past the last line"};
    // Coupled from that boundary on: it keeps its distance to the leader.
    const size_t f = static_cast<size_t>(from);
    // Taken before the loop overwrites x. With a leader at 0, 2, 4, 6 and this piece at -1, 1, 1,
    // 1 from boundary 1, the gap is -1 and x becomes -1, 1, 3, 5. Boundaries before "from" keep
    // their own values, and y is not coupled.
    const double gap = actor.x[f] - found->second.x[f];
    for (size_t b = f; b < count; ++b) {
      actor.x[b] = found->second.x[b] + gap;
      // The z gap is worked out anew on each pass. This holds because the first pass, at b equal
      // to f, puts z[f] back to its own value.
      actor.z[b] = found->second.z[b] + (actor.z[f] - found->second.z[f]);
    }
  }
  return actor;
}

// Collects the tracks first, so the commas between them can be placed once their number is known.
// Values that do not change get no track and stay as the scene's transform sets them.
std::string ControllerText(const std::string& state, size_t lines,
                           const std::vector<Actor>& actors) {
  std::vector<std::string> tracks;
  for (size_t i = 0; i < actors.size(); ++i) {
    const Actor& a = actors[i];
    // The track path is the piece's index among the children of "Picture". Make must write the
    // children in this same order, or the tracks would move the wrong pieces.
    const std::string path = std::to_string(i);
    auto track = [&](const char* property, const json& keys) {
      tracks.push_back(
          InlineOrdered(Obj({{"path", path}, {"property", property}, {"keys", keys}})));
    };
    if (!Constant(a.x)) track("localPosition.x", Keys(a.x, a.eased));
    // A moving engine takes its height from the rocking keys, so only the first entry of its y
    // list counts. If it stands throughout, the y list is used as usual.
    if (a.bob && !Constant(a.x)) {
      track("localPosition.y", BobKeys(a.x, a.y.front()));
    } else if (!Constant(a.y)) {
      track("localPosition.y", Keys(a.y, a.eased));
    }
    if (!Constant(a.z)) track("localPosition.z", Keys(a.z, a.eased));
    if (!Constant(a.turn)) track("localEulerAngles.y", Keys(a.turn, a.eased));
    if (a.hasScale && !Constant(a.scale)) {
      // Growth applies to x and z alike while y stays at 1, matching the scale in the scene's
      // transform.
      track("localScale.x", Keys(a.scale, a.eased));
      track("localScale.z", Keys(a.scale, a.eased));
    }
  }
  std::ostringstream out;
  // The looping "Still" state is the default, so the story state, named by the caller, has to be
  // started by name. Three lines give it a length of 6.
  out << "{\n  \"layers\": [\n    {\n      \"name\": \"Base\",\n      \"states\": [\n"
      << "        {\"name\": \"Still\", \"default\": true, \"loop\": true, \"length\": 1},\n"
      << "        {\"name\": " << json(state).dump()
      << ", \"length\": " << static_cast<long long>(kSegmentSeconds * static_cast<double>(lines))
      << ", \"clip\": {\"tracks\": [\n";
  for (size_t i = 0; i < tracks.size(); ++i) {
    out << "          " << tracks[i] << (i + 1 < tracks.size() ? ",\n" : "\n");
  }
  out << "        ]}}\n      ]\n    }\n  ]\n}\n";
  return out.str();
}

// Shortens some prefab names for the default names of scenery; others pass through unchanged.
std::string SceneryName(const std::string& prefab) {
  if (prefab == "TouchTree") return "Tree";
  if (prefab == "TouchFlower") return "Flower";
  if (prefab == "SoftBush") return "Bush";
  return prefab;
}

// Validates and writes in one pass, throwing at the first problem. The scene name is checked early
// because the later messages start with it.
GeneratedStory Make(const json& d) {
  static const std::set<std::string> kKeys{"scene", "lines",   "rails",  "center",
                                           "bgm",   "picture", "scenery"};
  if (!d.is_object()) throw Failure{"a story stage is an object, got " + d.dump()};
  const std::string scene =
      d.contains("scene") && d["scene"].is_string() ? d["scene"].get<std::string>() : "";
  // The length test comes first so that substr(6) stays in range. The first non-digit at index 6
  // means that exactly six digits stand before "_Story".
  if (scene.size() != 12 || scene.substr(6) != "_Story" ||
      scene.find_first_not_of("0123456789") != 6) {
    throw Failure{"\"scene\" must be a story stage's name like 000100_Story, got '" + scene + "'"};
  }
  for (const auto& [key, value] : d.items()) {
    if (!kKeys.count(key)) throw Failure{scene + ": unknown key \"" + key + "\""};
  }
  if (!d.contains("lines") || !d["lines"].is_array() || d["lines"].empty()) {
    throw Failure{scene + ": \"lines\" must list the text ids of its lines"};
  }
  json lines = json::array();
  for (const auto& id : d["lines"]) {
    if (!id.is_string() || id.get<std::string>().empty())
      throw Failure{scene + ": a line is not a text id: " + id.dump()};
    lines.push_back(id);
  }
  // Line i runs from boundary i to boundary i + 1, so the end of the last line needs one more.
  const size_t count = lines.size() + 1;

  std::vector<Actor> actors;
  std::map<std::string, Actor> byName;
  // Seeded with the parent object's name, so no piece can take it. Scenery names go into the same
  // set later, which keeps names unique across both.
  std::set<std::string> names{"Picture"};
  for (const auto& a : d.value("picture", json::array())) {
    // Read before it is stored in byName, so a piece cannot follow itself.
    Actor actor = ReadActor(a, count, byName);
    if (!names.insert(actor.name).second)
      throw Failure{scene + ": two pieces are named '" + actor.name + "'"};
    // Copied into the map before the move below empties the local actor.
    byName[actor.name] = actor;
    actors.push_back(std::move(actor));
  }
  if (actors.empty()) throw Failure{scene + ": the picture has nothing in it"};

  const std::string number = scene.substr(0, 6);
  GeneratedStory story;
  story.scenePath = "Scenes/Stage/" + scene + ".scene.json";
  story.controllerPath = "animation/Story" + number + ".controller.json";

  std::ostringstream out;
  out << "{\n  \"objects\": [\n    {\"prefab\": \"StoryStageBase\", \"overrides\": [\n";
  std::vector<std::string> overrides;
  if (d.contains("center")) {
    overrides.push_back(
        InlineOrdered(Obj({{"type", "StageView"}, {"fields", Obj({{"center", d["center"]}})}})));
  }
  json modeFields = Obj({{"textIds", lines},
                         {"storyAnimation", Obj({{"ref", "Picture"}, {"component", "Animator"}})}});
  // Optional fields are added as pairs to the marker array, so "bgm" is written after the fields
  // already there.
  if (d.contains("bgm")) modeFields["__ordered"].push_back(json::array({"bgm", d["bgm"]}));
  overrides.push_back(InlineOrdered(
      Obj({{"path", "GameMode"}, {"type", "GameModeStory"}, {"fields", modeFields}})));
  if (d.contains("rails")) {
    const json& r = d["rails"];
    if (!r.is_object() || !r.contains("rows") || !r["rows"].is_array() || !r.contains("origin")) {
      throw Failure{scene + ": \"rails\" needs \"origin\" [x, y] and \"rows\""};
    }
    std::string rows;
    for (size_t i = 0; i < r["rows"].size(); ++i) {
      rows += "          " + r["rows"][i].dump() + (i + 1 < r["rows"].size() ? ",\n" : "\n");
    }
    // An origin that is not an array, or has fewer than two entries, makes at() throw a json
    // exception, which Generate turns into an error text.
    const json origin = {r["origin"].at(0), r["origin"].at(1), 0};
    // Put together by hand because each row gets its own line, while InlineOrdered writes
    // everything on one.
    overrides.push_back(
        "{\"path\": \"RailTile\", \"type\": \"RailTileLayout\", \"fields\": {\"origin\": " +
        Inline(origin) + ", \"rows\": [\n" + rows + "        ]}}");
  }
  for (size_t i = 0; i < overrides.size(); ++i) {
    out << "      " << overrides[i] << (i + 1 < overrides.size() ? ",\n" : "\n");
  }
  out << "    ]},\n";
  out << "    {\"name\": \"Picture\", \"components\": ["
      << InlineOrdered(
             Obj({{"type", "Animator"}, {"fields", Obj({{"controller", story.controllerPath}})}}))
      << "], \"children\": [\n";
  for (size_t i = 0; i < actors.size(); ++i) {
    const Actor& a = actors[i];
    // The transform holds the values at boundary 0, the same ones the tracks start from, so the
    // picture does not jump when the story state begins.
    json transform = Obj({{"position", {Round(a.x[0]), Round(a.y[0]), Round(a.z[0])}}});
    if (a.turn.front() != 0.0) {
      transform["__ordered"].push_back(json::array({"rotation", {0, Round(a.turn.front()), 0}}));
    }
    if (a.scaleX != 1.0 || a.hasScale) {
      // An engine has no scale list, so s is 1 and its scale is written as [-1, 1, 1]. A prop
      // starting at 0.5 gets [0.5, 1, 0.5].
      const double s = a.hasScale ? Round(a.scale[0]) : 1.0;
      transform["__ordered"].push_back(json::array({"scale", {a.scaleX * s, 1, s}}));
    }
    out << "      "
        << InlineOrdered(
               Obj({{"name", a.name}, {"transform", transform}, {"components", a.components}}))
        << (i + 1 < actors.size() ? ",\n" : "\n");
  }
  out << "    ]}";
  std::map<std::string, int> counts;
  for (const auto& s : d.value("scenery", json::array())) {
    if (!s.is_object() || !s.contains("prefab") || !s["prefab"].is_string() || !s.contains("at") ||
        !s["at"].is_array() || s["at"].size() != 2) {
      throw Failure{scene + ": scenery needs a \"prefab\" and \"at\" [x, z]: " + s.dump()};
    }
    const std::string prefab = s["prefab"].get<std::string>();
    std::string name;
    if (s.contains("name")) {
      name = s["name"].get<std::string>();
    } else {
      // Numbers run per base name, colour included: two red TouchFlower entries become FlowerRed_1
      // and FlowerRed_2, and a blue one starts again at FlowerBlue_1.
      const std::string base = SceneryName(prefab) + s.value("color", std::string());
      name = base + "_" + std::to_string(++counts[base]);
    }
    if (!names.insert(name).second) throw Failure{scene + ": two pieces are named '" + name + "'"};
    // The comma can lead here because the "Picture" object has already been written before any
    // scenery.
    out << ",\n    "
        << InlineOrdered(Obj({{"prefab", prefab},
                              {"name", name},
                              {"transform", Obj({{"position", {s["at"][0], 0, s["at"][1]}}})}}));
  }
  out << "\n  ]\n}\n";
  story.sceneText = out.str();
  // Uses the same actors in the same order as the children above, and the scene's name as the
  // state's name.
  story.controllerText = ControllerText(scene, lines.size(), actors);
  return story;
}

}  // namespace

// The boundary where exceptions end. Each handler returns a fresh story holding only the error, so
// no half-made text reaches the caller, who should test error first.
GeneratedStory Generate(const json& description) {
  try {
    return Make(description);
  } catch (const Failure& failure) {
    GeneratedStory story;
    story.error = failure.message;
    return story;
  } catch (const json::exception& e) {
    GeneratedStory story;
    story.error = std::string("bad description: ") + e.what();
    return story;
  }
}

}  // namespace storygen
