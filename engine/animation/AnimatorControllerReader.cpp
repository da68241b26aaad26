/*
 * Turns parsed controller JSON into an AnimatorController, checking values before they are stored.
 * Read works down from parameters to layers, states, clips, events, transitions and conditions,
 * and resolves names to indices on the way, so the parameters must be read before the layers that
 * refer to them. The reading methods report a problem through Fail, which keeps one message with
 * its place in the file, and their callers pass the false straight up. They all fill the same
 * controller_, which is handed out only when everything succeeded.
 */
#include "engine/animation/AnimatorControllerReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/scene/FieldCodec.h"

namespace engine {
namespace {

using nlohmann::json;

std::string Show(const json& v) { return field_detail::Describe(v); }

// Also accepts a number written as a float when it has no fraction: 3.0 passes, 3.5 does not.
// Callers then read the value as a double, which works for both spellings.
bool IsInteger(const json& v) {
  if (v.is_number_integer()) return true;
  if (!v.is_number_float()) return false;
  const double d = v.get<double>();
  // The bound is 2 to the 31st, so a whole float that passes fits a 32-bit int.
  return std::floor(d) == d && std::abs(d) < 2147483648.0;
}

// 0.5, not 0.500000.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// The type test comes first because get<double> throws on a string, list or object.
bool IsFinite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  // Reached only by a value outside the enumerators; it keeps the function returning a printable
  // string.
  return "?";
}

// "0/1" -> {0, 1}; "" -> {}. Null on anything but child indices.
bool ParseChildPath(const std::string& path, std::vector<int>& out) {
  // Cleared first so a reused vector holds no old indices. After a false return it may still hold
  // the parts read before the bad one.
  out.clear();
  if (path.empty()) return true;
  // With "0/1" the first round finds the slash at 1, stores 0 and moves start to 2; the second
  // finds no slash, stores 1 and returns.
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Empty parts reject "/0", "0/" and "0//1". Six digits at most means 999999 is the largest
    // index, so stoi below cannot overflow.
    if (part.empty() || part.size() > 6) return false;
    // Checked by hand because stoi alone would accept a sign, leading spaces or trailing letters,
    // such as "-1" or "2x".
    if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    out.push_back(std::stoi(part));
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

}  // namespace

// A reader serves one file: neither the controller nor the error is reset, so a second Read would
// add to what the first one left.
AnimatorControllerReader::AnimatorControllerReader(std::string file)
    : file_(std::move(file)), controller_(std::make_shared<AnimatorController>()) {
  controller_->file_ = file_;
}

bool AnimatorControllerReader::Fail(const std::string& message) {
  // The first message wins; a later call cannot overwrite the more precise cause.
  if (!error_.empty()) return false;
  error_ = file_;
  for (size_t i = 0; i < where_.size(); ++i) error_ += (i == 0 ? ": " : ", ") + where_[i];
  error_ += ": " + message;
  return false;
}

// Rejects keys outside the given list, so a misspelt optional key such as "lenght" fails with the
// list of known ones instead of silently leaving the default in place. A new key must be added to
// its list as well as to the code that reads it.
bool AnimatorControllerReader::Keys(const json& j, std::initializer_list<const char*> known) {
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; })) {
      std::string list;
      for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
      return Fail("unknown key '" + key + "' (known: " + list + ")");
    }
  }
  return true;
}

Result<std::shared_ptr<const AnimatorController>> AnimatorControllerReader::Read(const json& root) {
  // The lambda gives all the early exits one meeting point, where the stored message becomes the
  // Result.
  const bool ok = [&] {
    if (!root.is_object()) return Fail("expected an object {\"layers\": [...]}, got " + Show(root));
    if (!Keys(root, {"parameters", "layers"})) return false;
    // Indexing a const json object with an absent key is undefined, so contains must come before
    // the brackets, here and in the methods below. A file without parameters is fine as long as
    // nothing refers to one.
    if (root.contains("parameters") && !ReadParameters(root["parameters"])) return false;
    if (!root.contains("layers")) return Fail("\"layers\" is missing");
    const json& layers = root["layers"];
    if (!layers.is_array() || layers.empty()) {
      return Fail("\"layers\" must be a non-empty list, got " + Show(layers));
    }
    for (size_t i = 0; i < layers.size(); ++i) {
      if (!ReadLayer(layers[i], i)) return false;
    }
    return true;
  }();
  // The qualified name is needed: inside the class, plain Fail is the member that returns a bool.
  if (!ok) return engine::Fail(error_);
  return std::shared_ptr<const AnimatorController>(controller_);
}

// Parameters are stored in file order, and that position is the index that conditions and
// speedParameter keep. Reordering or removing entries after this step would break those indices.
bool AnimatorControllerReader::ReadParameters(const json& list) {
  if (!list.is_array()) return Fail("\"parameters\" must be a list, got " + Show(list));
  for (size_t i = 0; i < list.size(); ++i) {
    const json& j = list[i];
    Scope at(*this, "parameters[" + std::to_string(i) + "]");
    if (!j.is_object()) return Fail("expected {\"name\": ..., \"type\": ...}, got " + Show(j));
    if (!Keys(j, {"name", "type", "default"})) return false;
    AnimatorParameter p;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      return Fail("\"name\" must be a non-empty string");
    }
    p.name = j["name"].get<std::string>();
    // Compares with the entries already stored, since this one is pushed only at the end of the
    // round. A name must be unique because lookups return the first match.
    if (controller_->FindParameter(p.name) >= 0) return Fail("parameter '" + p.name + "' twice");
    // A missing or non-string type becomes "", which matches no branch and ends in the error
    // below; that message tells the two cases apart.
    const std::string type =
        j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
    if (type == "float") {
      p.type = AnimatorParameterType::Float;
    } else if (type == "int") {
      p.type = AnimatorParameterType::Int;
    } else if (type == "bool") {
      p.type = AnimatorParameterType::Bool;
    } else if (type == "trigger") {
      p.type = AnimatorParameterType::Trigger;
    } else {
      return Fail("parameter '" + p.name + "': \"type\" must be float, int, bool or trigger, got " +
                  (j.contains("type") ? Show(j["type"]) : std::string("nothing")));
    }
    // Without this key the parameter keeps the initial value from its own type.
    if (j.contains("default")) {
      const json& d = j["default"];
      const std::string what = "parameter '" + p.name + "': \"default\" ";
      switch (p.type) {
        case AnimatorParameterType::Float:
          if (!IsFinite(d)) return Fail(what + "must be a number, got " + Show(d));
          p.defaultFloat = d.get<float>();
          break;
        case AnimatorParameterType::Int:
          if (!IsInteger(d)) return Fail(what + "must be an integer, got " + Show(d));
          // Read as a double so that 3 and 3.0 both give 3.
          p.defaultInt = static_cast<int>(d.get<double>());
          break;
        case AnimatorParameterType::Bool:
          if (!d.is_boolean()) return Fail(what + "must be true or false, got " + Show(d));
          p.defaultBool = d.get<bool>();
          break;
        case AnimatorParameterType::Trigger:
          return Fail(what + "is not allowed for a trigger (triggers start cleared)");
      }
    }
    controller_->parameters_.push_back(std::move(p));
  }
  return true;
}

// Builds the layer in a local and adds it to the controller as the last step, after two passes
// over the states: one for the names, one for everything else.
bool AnimatorControllerReader::ReadLayer(const json& j, size_t index) {
  Scope at(*this, "layers[" + std::to_string(index) + "]");
  if (!j.is_object()) return Fail("expected {\"states\": [...]}, got " + Show(j));
  if (!Keys(j, {"name", "states", "anyState"})) return false;
  AnimatorLayer layer;
  // Used when the file gives no name, so the first layer becomes "Layer 0".
  layer.name = "Layer " + std::to_string(index);
  if (j.contains("name")) {
    if (!j["name"].is_string()) return Fail("\"name\" must be a string, got " + Show(j["name"]));
    layer.name = j["name"].get<std::string>();
  }
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
    return Fail("\"states\" must be a non-empty list");
  }
  const json& states = j["states"];

  // Names first, so transitions and `next` may name states further down.
  for (size_t i = 0; i < states.size(); ++i) {
    const json& s = states[i];
    Scope stateAt(*this, "states[" + std::to_string(i) + "]");
    if (!s.is_object()) return Fail("expected {\"name\": ...}, got " + Show(s));
    if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
      return Fail("\"name\" must be a non-empty string");
    }
    const std::string name = s["name"].get<std::string>();
    // Only earlier states are in the layer at this point, so a match means a real duplicate and
    // not the state itself.
    if (layer.FindState(name) >= 0) return Fail("state '" + name + "' twice");
    // Every state gets its slot here, in file order, so index i means the same state in both
    // passes. The second pass adds none, which keeps its references into the vector valid.
    layer.states.push_back(AnimatorState{});
    layer.states.back().name = name;
  }

  bool defaultSeen = false;
  for (size_t i = 0; i < states.size(); ++i) {
    const json& s = states[i];
    AnimatorState& state = layer.states[i];
    Scope stateAt(*this, "state '" + state.name + "'");
    if (!ReadState(s, state)) return false;
    if (s.contains("default")) {
      if (!s["default"].is_boolean()) return Fail("\"default\" must be true or false");
      if (s["default"].get<bool>()) {
        // An explicit "default": false is accepted on any number of states; only a second true
        // fails. When none is true, the layer keeps its initial defaultState.
        if (defaultSeen) return Fail("a second default state");
        defaultSeen = true;
        layer.defaultState = static_cast<int>(i);
      }
    }
    // `next` and transitions name states of this layer.
    const int idle = layer.FindState("Idle");
    if (s.contains("next")) {
      if (!s["next"].is_string())
        return Fail("\"next\" must be a state name, got " + Show(s["next"]));
      const std::string next = s["next"].get<std::string>();
      // An empty "next" is allowed on a looping state because it names no successor. This test
      // needs state.loop, so ReadState must have run already.
      if (state.loop && !next.empty()) return Fail("\"next\" is for non-looping states only");
      if (!next.empty()) {
        state.next = layer.FindState(next);
        if (state.next < 0) return Fail("\"next\": unknown state '" + next + "'");
      }
    } else if (!state.loop && idle >= 0 && idle != static_cast<int>(i)) {
      state.next = idle;
    }
    if (s.contains("transitions") &&
        !ReadTransitions(s["transitions"], "transitions", layer, state.transitions)) {
      return false;
    }
  }
  // The targets are looked up among the states of this layer alone, so a transition cannot name a
  // state of another layer.
  if (j.contains("anyState") &&
      !ReadTransitions(j["anyState"], "anyState", layer, layer.anyStateTransitions)) {
    return false;
  }
  controller_->layers_.push_back(std::move(layer));
  return true;
}

// Reads what belongs to the state alone; ReadLayer handles "default", "next" and "transitions",
// which need the whole layer, though their keys must be listed here to be accepted. The order
// matters: the clip comes before the length, which may be derived from it, and the events come
// last because their times are checked against the length.
bool AnimatorControllerReader::ReadState(const json& s, AnimatorState& state) {
  if (!Keys(s, {"name", "default", "length", "loop", "speed", "speedParameter", "next", "clip",
                "events", "transitions"})) {
    return false;
  }
  if (s.contains("loop")) {
    if (!s["loop"].is_boolean())
      return Fail("\"loop\" must be true or false, got " + Show(s["loop"]));
    state.loop = s["loop"].get<bool>();
  }
  if (s.contains("speed")) {
    const json& v = s["speed"];
    // Zero is allowed, unlike for the length; negative speeds are refused.
    if (!IsFinite(v) || v.get<double>() < 0) {
      return Fail("\"speed\" must be a number of at least 0, got " + Show(v));
    }
    state.speed = v.get<float>();
  }
  if (s.contains("speedParameter")) {
    const json& v = s["speedParameter"];
    if (!v.is_string()) return Fail("\"speedParameter\" must be a parameter name, got " + Show(v));
    const std::string name = v.get<std::string>();
    state.speedParameter = controller_->FindParameter(name);
    if (state.speedParameter < 0)
      return Fail("\"speedParameter\": unknown parameter '" + name + "'");
    // The index was checked just above, so it is in range here.
    if (controller_->parameters_[state.speedParameter].type != AnimatorParameterType::Float) {
      return Fail("\"speedParameter\": parameter '" + name + "' is not a float");
    }
  }
  if (s.contains("clip") && !ReadClip(s["clip"], state)) return false;
  // A given length wins over the clip's, whether it is shorter or longer than the last key.
  if (s.contains("length")) {
    const json& v = s["length"];
    if (!IsFinite(v) || v.get<double>() <= 0) {
      return Fail("\"length\" must be a number of seconds above 0, got " + Show(v));
    }
    state.length = v.get<float>();
  } else {
    float end = 0.0f;
    if (state.clip) {
      // Takes the latest end of all tracks: ends at 0.5 and 0.8 give 0.8. A clip without tracks,
      // or with keys only at time 0, leaves end at 0 and falls back to 1 second, so the length
      // stays positive.
      for (const auto& t : state.clip->tracks) end = std::max(end, t.curve.EndTime());
    }
    state.length = end > 0.0f ? end : 1.0f;
  }
  if (s.contains("events") && !ReadEvents(s["events"], state)) return false;
  return true;
}

// Returns the index of the channel, adding it on first use. Clips in all states and layers that
// animate the same property of the same child thus share one index. Entries are only appended, so
// indices handed out earlier stay valid.
int AnimatorControllerReader::BindingFor(const std::string& path, std::vector<int> childPath,
                                         AnimatedProperty property) {
  auto& bindings = controller_->bindings_;
  for (size_t i = 0; i < bindings.size(); ++i) {
    // Compares the parsed indices and not the text, so "0/1" and "00/1" are the same channel. The
    // stored path is the spelling met first.
    if (bindings[i].childPath == childPath && bindings[i].property == property) {
      return static_cast<int>(i);
    }
  }
  bindings.push_back(AnimationBinding{path, std::move(childPath), property});
  return static_cast<int>(bindings.size() - 1);
}

// Reads the tracks into a local clip, turning each path and property into a binding index, and
// gives the clip to the state once all of them have passed.
bool AnimatorControllerReader::ReadClip(const json& j, AnimatorState& state) {
  Scope at(*this, "clip");
  if (!j.is_object()) return Fail("expected {\"tracks\": [...]}, got " + Show(j));
  if (!Keys(j, {"additive", "tracks"})) return false;
  AnimationClip clip;
  if (j.contains("additive")) {
    if (!j["additive"].is_boolean()) return Fail("\"additive\" must be true or false");
    clip.additive = j["additive"].get<bool>();
  }
  if (!j.contains("tracks") || !j["tracks"].is_array()) return Fail("\"tracks\" must be a list");
  // Bindings used by this clip. BindingFor returns the same index for a repeated channel, which is
  // right between clips but must be caught within one, where two tracks would drive the same
  // value.
  std::set<int> seen;
  const json& tracks = j["tracks"];
  for (size_t i = 0; i < tracks.size(); ++i) {
    const json& t = tracks[i];
    Scope trackAt(*this, "tracks[" + std::to_string(i) + "]");
    if (!t.is_object()) return Fail("expected {\"path\", \"property\", \"keys\"}, got " + Show(t));
    if (!Keys(t, {"path", "property", "keys"})) return false;
    std::string path;
    if (t.contains("path")) {
      if (!t["path"].is_string()) return Fail("\"path\" must be a string, got " + Show(t["path"]));
      path = t["path"].get<std::string>();
    }
    std::vector<int> childPath;
    // A missing path stays "", which parses to an empty index list and counts as valid.
    if (!ParseChildPath(path, childPath)) {
      return Fail("\"path\" must be child indices like \"0/1\", got '" + path + "'");
    }
    // A missing or non-string property becomes "", so both cases are left to the parser's result
    // and the message below.
    const std::string propertyName =
        t.contains("property") && t["property"].is_string() ? t["property"].get<std::string>() : "";
    const auto property = ParseAnimatedProperty(propertyName);
    if (!property) {
      return Fail(
          "\"property\" must be localPosition, localEulerAngles or localScale with .x, .y or "
          ".z, or alpha, got " +
          (t.contains("property") ? Show(t["property"]) : std::string("nothing")));
    }
    if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
      return Fail("\"keys\" must be a non-empty list of [time, value]");
    }
    std::vector<Keyframe> keys;
    for (const auto& k : t["keys"]) {
      if (!k.is_array() || k.size() != 2 || !IsFinite(k[0]) || !IsFinite(k[1])) {
        return Fail("a key must be [time, value], got " + Show(k));
      }
      Keyframe key{k[0].get<float>(), k[1].get<float>()};
      if (key.time < 0) return Fail("a key time must not be negative, got " + Show(k[0]));
      // Equal times are allowed: 0, 0.5, 0.5 passes, while 0.5, 0.2 fails. The curve therefore
      // receives its keys in non-decreasing time order, and at least one of them.
      if (!keys.empty() && key.time < keys.back().time) {
        return Fail("key times must not go back (" + Number(key.time) + " after " +
                    Number(keys.back().time) + ")");
      }
      keys.push_back(key);
    }
    // childPath is given away here and must not be used afterwards; path is passed by reference
    // and is still needed for the message below.
    const int binding = BindingFor(path, std::move(childPath), *property);
    // insert reports false in second when the index was already in the set.
    if (!seen.insert(binding).second) {
      return Fail("'" + path + "' " + propertyName + " has a track already");
    }
    clip.tracks.push_back(AnimationTrack{binding, AnimationCurve(std::move(keys))});
  }
  state.clip = std::move(clip);
  return true;
}

// Needs the state's name and final length, so it must run after both are set. Events are appended
// in file order and sorted at the end.
bool AnimatorControllerReader::ReadEvents(const json& list, AnimatorState& state) {
  if (!list.is_array()) return Fail("\"events\" must be a list, got " + Show(list));
  for (size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    Scope at(*this, "events[" + std::to_string(i) + "]");
    if (!e.is_object()) return Fail("expected {\"time\", \"function\"}, got " + Show(e));
    if (!Keys(e, {"time", "function", "string", "int", "float"})) return false;
    AnimationEventData event;
    // Each event carries its own copy of the state name, so it can be passed on without the state.
    event.stateName = state.name;
    if (!e.contains("time") || !IsFinite(e["time"])) return Fail("\"time\" must be a number");
    event.time = e["time"].get<float>();
    // Both ends are included. The time and the length are both floats, so an event written at 0.8
    // in a state of length 0.8 rounds the same way and passes.
    if (event.time < 0 || event.time > state.length) {
      return Fail("\"time\" " + Number(event.time) + " is outside the state (0 to " +
                  Number(state.length) + " s)");
    }
    if (!e.contains("function") || !e["function"].is_string() ||
        e["function"].get<std::string>().empty()) {
      return Fail("\"function\" must be a non-empty name");
    }
    event.functionName = e["function"].get<std::string>();
    if (e.contains("string")) {
      if (!e["string"].is_string())
        return Fail("\"string\" must be a string, got " + Show(e["string"]));
      event.stringParameter = e["string"].get<std::string>();
    }
    if (e.contains("int")) {
      if (!IsInteger(e["int"])) return Fail("\"int\" must be an integer, got " + Show(e["int"]));
      event.intParameter = static_cast<int>(e["int"].get<double>());
    }
    if (e.contains("float")) {
      if (!IsFinite(e["float"])) return Fail("\"float\" must be a number, got " + Show(e["float"]));
      event.floatParameter = e["float"].get<float>();
    }
    state.events.push_back(std::move(event));
  }
  // Puts the events in time order whatever the order in the file. The sort is stable, so events at
  // the same time keep their file order: A at 0.5, B at 0.2, C at 0.5 becomes B, A, C.
  std::stable_sort(
      state.events.begin(), state.events.end(),
      [](const AnimationEventData& a, const AnimationEventData& b) { return a.time < b.time; });
  return true;
}

// Serves a state's own list and the layer's anyState list; key only names the list in messages.
// The output vector lies inside the same layer that is searched for targets, so this method may
// add to out but must not change the states. File order is kept.
bool AnimatorControllerReader::ReadTransitions(const json& list, const char* key,
                                               const AnimatorLayer& layer,
                                               std::vector<AnimatorTransition>& out) {
  if (!list.is_array())
    return Fail(std::string("\"") + key + "\" must be a list, got " + Show(list));
  for (size_t i = 0; i < list.size(); ++i) {
    const json& t = list[i];
    // The inner parentheses make a std::string first; without them two char pointers would be
    // added, which does not compile.
    Scope at(*this, key + ("[" + std::to_string(i) + "]"));
    if (!t.is_object())
      return Fail("expected {\"to\": ..., \"conditions\": [...]}, got " + Show(t));
    if (!Keys(t, {"to", "conditions"})) return false;
    if (!t.contains("to") || !t["to"].is_string()) return Fail("\"to\" must be a state name");
    AnimatorTransition transition;
    const std::string to = t["to"].get<std::string>();
    // The names were all stored in ReadLayer's first pass, so a target may be a later state or the
    // state itself.
    transition.target = layer.FindState(to);
    if (transition.target < 0) return Fail("\"to\": unknown state '" + to + "'");
    // A transition without conditions is refused, so the stored ones have at least one to test.
    if (!t.contains("conditions") || !t["conditions"].is_array() || t["conditions"].empty()) {
      return Fail("\"conditions\" must be a non-empty list");
    }
    const json& conditions = t["conditions"];
    for (size_t c = 0; c < conditions.size(); ++c) {
      Scope conditionAt(*this, "conditions[" + std::to_string(c) + "]");
      AnimatorCondition condition;
      if (!ReadCondition(conditions[c], condition)) return false;
      transition.conditions.push_back(condition);
    }
    out.push_back(std::move(transition));
  }
  return true;
}

// Picks the mode from the parameter's type and the comparison key, and fills only the threshold
// that fits the type. An int "Count" with "greater": 2 gives mode Greater and intThreshold 2; a
// float puts its limit in threshold.
bool AnimatorControllerReader::ReadCondition(const json& j, AnimatorCondition& out) {
  if (!j.is_object()) return Fail("expected {\"parameter\": ...}, got " + Show(j));
  if (!Keys(j, {"parameter", "equals", "notEquals", "greater", "less"})) return false;
  if (!j.contains("parameter") || !j["parameter"].is_string()) {
    return Fail("\"parameter\" must be a parameter name");
  }
  const std::string name = j["parameter"].get<std::string>();
  out.parameter = controller_->FindParameter(name);
  if (out.parameter < 0) return Fail("unknown parameter '" + name + "'");
  // Valid only after the check above: FindParameter gives -1 for an unknown name.
  const AnimatorParameterType type = controller_->parameters_[out.parameter].type;
  const std::string typeName = TypeName(type);
  const char* article = type == AnimatorParameterType::Int ? "an " : "a ";

  const char* ops[] = {"equals", "notEquals", "greater", "less"};
  const char* op = nullptr;
  // Goes through all four keys even after a hit, so that a second comparison is reported instead
  // of ignored. A range such as above 1 and below 5 takes two conditions.
  for (const char* o : ops) {
    if (!j.contains(o)) continue;
    if (op) return Fail(std::string("both \"") + op + "\" and \"" + o + "\"");
    op = o;
  }
  // Only triggers and bools have a meaning without a comparison; a number needs something to be
  // compared with.
  if (!op) {
    if (type == AnimatorParameterType::Trigger) {
      out.mode = AnimatorConditionMode::Trigger;
    } else if (type == AnimatorParameterType::Bool) {
      out.mode = AnimatorConditionMode::If;
    } else {
      return Fail("'" + name + "' is " + article + typeName +
                  ": give \"equals\", \"notEquals\", \"greater\" or \"less\"");
    }
    return true;
  }
  const std::string opName = op;
  const json& v = j[op];
  switch (type) {
    case AnimatorParameterType::Trigger:
      return Fail("'" + name + "' is a trigger: it takes no comparison");
    case AnimatorParameterType::Bool:
      if (opName != "equals") return Fail("'" + name + "' is a bool: only \"equals\" applies");
      if (!v.is_boolean())
        return Fail("\"equals\" of a bool must be true or false, got " + Show(v));
      // There is no separate mode for bool equality: "equals": true becomes If, the same as giving
      // no comparison, and "equals": false becomes IfNot.
      out.mode = v.get<bool>() ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot;
      return true;
    case AnimatorParameterType::Int:
      if (!IsInteger(v))
        return Fail("\"" + opName + "\" of an int must be an integer, got " + Show(v));
      out.intThreshold = static_cast<int>(v.get<double>());
      // The last branch can only be "less", since opName comes from the four entries of ops.
      out.mode = opName == "equals"      ? AnimatorConditionMode::Equals
                 : opName == "notEquals" ? AnimatorConditionMode::NotEquals
                 : opName == "greater"   ? AnimatorConditionMode::Greater
                                         : AnimatorConditionMode::Less;
      return true;
    case AnimatorParameterType::Float:
      // Exact comparison is refused for floats, where rounding makes equality unreliable.
      if (opName == "equals" || opName == "notEquals") {
        return Fail("'" + name + "' is a float: compare it with \"greater\" or \"less\"");
      }
      if (!IsFinite(v)) return Fail("\"" + opName + "\" must be a number, got " + Show(v));
      out.threshold = v.get<float>();
      out.mode = opName == "greater" ? AnimatorConditionMode::Greater : AnimatorConditionMode::Less;
      return true;
  }
  // Each case above returns, so this line is reached only by a type outside the enumerators.
  return true;
}

}  // namespace engine
