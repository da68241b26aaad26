/*
 * Reads a JSON touch script into strokes kept by finger, and works out from them which touches are
 * down in a given frame. Load reads the file and hands its text to Parse, which checks the
 * entries, turns samples and gestures alike into strokes and gives them to Add. Add refuses a
 * stroke that overlaps another on the same finger, and TouchesAt relies on that: it looks at one
 * stroke per finger only. World points are stored as written and projected in TouchesAt, with the
 * camera of that frame. Errors travel up as messages that name the entry at fault.
 */
#include "app/simulate/TouchScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/camera/Camera.h"
#include "engine/io/AtomicFile.h"
#include "engine/scene/SceneFile.h"

namespace app {
namespace {

using engine::Fail;
using engine::TouchPhase;
using nlohmann::json;

// 64 MiB, applied by Load when it reads the file; text given straight to Parse is not measured
// against it.
constexpr size_t kMaxScriptBytes = size_t{64} << 20;

// Six significant digits without trailing zeros, so 1.50 reads "1.5"; the longest such text fits
// the buffer with room to spare.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Join(std::initializer_list<const char*> names) {
  std::string out;
  for (const char* name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

// Refuses the first key that is not in the list, so that a misspelt optional key such as "hodl" is
// an error and does not quietly leave the default in force. The caller must have checked that the
// value is an object.
engine::Status CheckKeys(const json& object, const std::string& where,
                         std::initializer_list<const char*> known) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      return Fail(where + ": unknown key '" + key + "' (known: " + Join(known) + ")");
    }
  }
  return engine::Done{};
}

// The readers below take the name of what they read as a function, so that a script of a
// million entries makes names only for its message.
auto Named(const std::string& where, const char* key) {
  // The returned function refers to the caller's string, so it must not outlive it. The readers
  // call it only while they run.
  return [&where, key] { return where + "." + key; };
}

// Accepts whole numbers from min to max, both included; 3.0 is refused because JSON holds it as a
// floating-point number. max must not be negative, since it is cast to unsigned for one of the
// comparisons.
template <typename Name>
engine::Result<int> ReadInt(const json& value, const Name& name, int min, int max) {
  auto expected = [&] {
    return Fail(name() + ": expected a whole number from " + std::to_string(min) + " to " +
                std::to_string(max));
  };
  if (!value.is_number_integer()) return expected();
  // The JSON library keeps non-negative parsed integers as unsigned 64-bit values and negative
  // ones as signed, so each is read in its own type.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    // The upper bound comes first: once v is at most max, the signed cast on the next line cannot
    // wrap. Cast directly, the largest 64-bit value would turn into -1.
    if (v > static_cast<std::uint64_t>(max)) return expected();
    if (static_cast<std::int64_t>(v) < min) return expected();
    return static_cast<int>(v);
  }
  const auto v = value.get<std::int64_t>();
  if (v < min || v > max) return expected();
  return static_cast<int>(v);
}

// A missing key gives the fallback, which is not checked against the range. A key that is present
// must hold a valid number; null is refused like any other wrong type.
engine::Result<int> ReadOptionalInt(const json& object, const char* key, const std::string& where,
                                    int fallback, int min, int max) {
  auto found = object.find(key);
  if (found == object.end()) return fallback;
  return ReadInt(*found, Named(where, key), min, max);
}

template <typename Name>
engine::Result<float> ReadNumber(const json& value, const Name& name) {
  if (!value.is_number()) return Fail(name() + ": expected a number");
  const double v = value.get<double>();
  // Checked as a double, before the cast: anything up to 1e9 in size fits a float's range, while a
  // far larger value would not. Exactly 1e9 still passes.
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return Fail(name() + ": the number is out of range");
  return static_cast<float>(v);
}

engine::Result<TouchPhase> ReadPhase(const json& value, const std::string& where) {
  static const std::pair<const char*, TouchPhase> kPhases[] = {
      {"Began", TouchPhase::Began},
      {"Moved", TouchPhase::Moved},
      {"Stationary", TouchPhase::Stationary},
      {"Ended", TouchPhase::Ended},
      {"Canceled", TouchPhase::Canceled}};
  // The names are matched exactly, including case. A value that is not a string ends in the same
  // message as an unknown name.
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    for (const auto& [name, phase] : kPhases) {
      if (text == name) return phase;
    }
  }
  return Fail(where + ".phase: expected one of \"Began\", \"Moved\", \"Stationary\", " +
              "\"Ended\", \"Canceled\"");
}

engine::Result<ScriptPoint> ReadPoint(const json& value, const std::string& where,
                                      const char* key) {
  auto shape = [&] {
    return Fail(where + "." + key + ": expected {\"screen\":[x,y]} or {\"world\":[x,y,z]}");
  };
  // Exactly one entry, which rules out a point with both "screen" and "world" and makes begin()
  // below valid.
  if (!value.is_object() || value.size() != 1) return shape();
  auto entry = value.begin();
  const bool world = entry.key() == "world";
  if (!world && entry.key() != "screen") return shape();
  const json& numbers = entry.value();
  const size_t count = world ? 3 : 2;
  if (!numbers.is_array() || numbers.size() != count) return shape();
  // A screen point fills only x and y, so its z stays 0.
  float v[3] = {0.0f, 0.0f, 0.0f};
  for (size_t i = 0; i < count; ++i) {
    auto n = ReadNumber(numbers[i], [&] {
      return where + "." + key + (world ? ".world[" : ".screen[") + std::to_string(i) + "]";
    });
    if (!n) return Fail(n.ErrorMessage());
    v[i] = *n;
  }
  return ScriptPoint{world, {v[0], v[1], v[2]}};
}

std::string FrameText(int first, int last) {
  return first == last ? "frame " + std::to_string(first)
                       : "frames " + std::to_string(first) + "-" + std::to_string(last);
}

// Entries are read samples first, then gestures, each list in order.
bool ReadBefore(const ScriptStroke& a, const ScriptStroke& b) {
  const bool aSample = a.source == ScriptStroke::Source::Sample;
  const bool bSample = b.source == ScriptStroke::Source::Sample;
  if (aSample != bSample) return aSample;
  if (a.entry != b.entry) return a.entry < b.entry;
  return a.touch < b.touch;
}

// The script's "frames" is an inclusive bound: with 100, an entry may end at frame 100 but not at
// 101. When it is unset, there is no bound here.
engine::Status CheckWithinScript(const std::optional<int>& frames, int last,
                                 const std::string& where) {
  if (frames && last > *frames) {
    return Fail(where + ": ends at frame " + std::to_string(last) +
                ", after the script's \"frames\": " + std::to_string(*frames));
  }
  return engine::Done{};
}

// One end of a stroke on the screen; messages name that end.
engine::Result<engine::Vector3> Place(const ScriptStroke& stroke, bool from, int frame,
                                      const engine::Camera* camera) {
  const ScriptPoint& point = from ? stroke.from : stroke.to;
  // Screen points need no camera, so a script made only of them also plays while there is no main
  // camera.
  if (!point.world) return point.value;
  auto name = [&] { return from ? stroke.FromName() : stroke.ToName(); };
  if (!camera) {
    return Fail(name() + ": a world point needs a main camera, and there is none at frame " +
                std::to_string(frame));
  }
  const engine::Vector3 screen = camera->WorldToScreenPoint(point.value);
  // Written as a negation so that a depth that is not a number is refused along with zero and
  // negative ones.
  if (!(screen.z > 0.0f)) {
    return Fail(name() + ": the world point (" + Number(point.value.x) + ", " +
                Number(point.value.y) + ", " + Number(point.value.z) +
                ") is behind the main camera at frame " + std::to_string(frame));
  }
  return screen;
}

}  // namespace

// The stroke's place in the script as messages show it, counted from 0, for example
// "samples[2].touches[0]" or "gestures[4]".
std::string ScriptStroke::Name() const {
  if (source == Source::Sample) {
    return "samples[" + std::to_string(entry) + "].touches[" + std::to_string(touch) + "]";
  }
  return "gestures[" + std::to_string(entry) + "]";
}

// A tap has a single point, so FromName and ToName both call it ".at"; a sample has no separate
// ends and goes by its entry's name.
std::string ScriptStroke::FromName() const {
  if (source == Source::Sample) return Name();
  return Name() + (source == Source::Tap ? ".at" : ".from");
}

std::string ScriptStroke::ToName() const {
  if (source == Source::Sample) return Name();
  return Name() + (source == Source::Tap ? ".at" : ".to");
}

// Files the stroke under its finger, keyed by its first frame. The finger indexes strokes_
// directly, so it must be in range already, as Parse makes sure. When the stroke is refused,
// neither the strokes nor lastFrame_ have changed.
engine::Status TouchScript::Add(ScriptStroke stroke) {
  std::map<int, ScriptStroke>& strokes = strokes_[stroke.finger];
  const int last = stroke.Last();
  // The others never overlap one another, so only the neighbours can overlap this one.
  const ScriptStroke* clash = nullptr;
  // The first stroke that begins at or after the new one; it overlaps if it begins no later than
  // the new one's last frame. Sharing a single frame already counts.
  auto next = strokes.lower_bound(stroke.first);
  if (next != strokes.end() && next->first <= last) clash = &next->second;
  if (next != strokes.begin()) {
    const ScriptStroke& before = std::prev(next)->second;
    // The stroke before overlaps if it is still running when the new one begins: one over frames
    // 10-14 clashes with a new one over 12-20. If both neighbours clash, the message names the one
    // that was read first.
    if (before.Last() >= stroke.first && (!clash || ReadBefore(before, *clash))) clash = &before;
  }
  if (clash) {
    return Fail(stroke.Name() + " overlaps " + clash->Name() + " on finger " +
                std::to_string(stroke.finger) + " (" + FrameText(stroke.first, last) + " and " +
                FrameText(clash->first, clash->Last()) + ")");
  }
  lastFrame_ = std::max(lastFrame_, last);
  // With no clash the key cannot be present yet, so this always inserts, and next is the exact
  // spot to insert before.
  strokes.emplace_hint(next, stroke.first, std::move(stroke));
  return engine::Done{};
}

// Checks run in reading order and the first problem ends the parse, so the caller gets either a
// complete script or one message, never part of a script.
engine::Result<TouchScript> TouchScript::Parse(std::string_view text) {
  auto parsed = engine::SceneFile::ParseJson(text, "touch script");
  if (!parsed) return Fail(parsed.ErrorMessage());
  const json& root = parsed.Value();
  if (!root.is_object()) {
    return Fail("touch script: expected an object with \"frames\", \"samples\", \"gestures\"");
  }
  if (auto keys = CheckKeys(root, "touch script", {"frames", "samples", "gestures"}); !keys) {
    return Fail(keys.ErrorMessage());
  }

  TouchScript script;
  // Read ahead of both lists because their entries are checked against it. Looking up an absent
  // key in a const JSON object is not allowed, hence the contains test here and before the other
  // lookups.
  if (root.contains("frames")) {
    auto frames = ReadInt(
        root["frames"], [] { return std::string("frames"); }, 0, kMaxFrame);
    if (!frames) return Fail(frames.ErrorMessage());
    script.frames_ = *frames;
  }
  // Stands in for a missing list. It needs a name because samples and gestures may refer to it
  // until the end of the function.
  const json empty = json::array();
  const json& samples = root.contains("samples") ? root["samples"] : empty;
  if (!samples.is_array()) return Fail("samples: expected a list");
  for (size_t i = 0; i < samples.size(); ++i) {
    const std::string where = "samples[" + std::to_string(i) + "]";
    const json& entry = samples[i];
    if (!entry.is_object()) return Fail(where + ": expected {\"frame\": f, \"touches\": [...]}");
    if (auto keys = CheckKeys(entry, where, {"frame", "touches"}); !keys) {
      return Fail(keys.ErrorMessage());
    }
    if (!entry.contains("frame")) return Fail(where + ": needs a \"frame\"");
    auto frame = ReadInt(entry["frame"], Named(where, "frame"), 1, kMaxFrame);
    if (!frame) return Fail(frame.ErrorMessage());
    if (auto within = CheckWithinScript(script.frames_, *frame, where); !within)
      return Fail(within.ErrorMessage());
    if (!entry.contains("touches") || !entry["touches"].is_array()) {
      return Fail(where + ".touches: expected a list");
    }
    const json& touches = entry["touches"];
    for (size_t j = 0; j < touches.size(); ++j) {
      const std::string at = where + ".touches[" + std::to_string(j) + "]";
      const json& t = touches[j];
      if (!t.is_object()) {
        return Fail(at + ": expected {\"finger\": i, \"phase\": ..., \"x\": px, \"y\": px}");
      }
      if (auto keys = CheckKeys(t, at, {"finger", "phase", "x", "y"}); !keys) {
        return Fail(keys.ErrorMessage());
      }
      // All four keys are required, and this must come before the lookups below.
      for (const char* key : {"finger", "phase", "x", "y"}) {
        if (!t.contains(key)) return Fail(at + ": needs " + Quoted(key));
      }
      auto finger = ReadInt(t["finger"], Named(at, "finger"), 0, kFingerCount - 1);
      if (!finger) return Fail(finger.ErrorMessage());
      auto phase = ReadPhase(t["phase"], at);
      if (!phase) return Fail(phase.ErrorMessage());
      auto x = ReadNumber(t["x"], Named(at, "x"));
      if (!x) return Fail(x.ErrorMessage());
      auto y = ReadNumber(t["y"], Named(at, "y"));
      if (!y) return Fail(y.ErrorMessage());
      ScriptStroke stroke;
      stroke.source = ScriptStroke::Source::Sample;
      stroke.entry = static_cast<int>(i);
      stroke.touch = static_cast<int>(j);
      stroke.finger = *finger;
      stroke.first = *frame;
      stroke.phase = *phase;
      // A sample does not move: both ends are the same screen point.
      stroke.from = stroke.to = ScriptPoint{false, {*x, *y, 0.0f}};
      if (auto added = script.Add(std::move(stroke)); !added) return Fail(added.ErrorMessage());
    }
  }

  const json& gestures = root.contains("gestures") ? root["gestures"] : empty;
  if (!gestures.is_array()) return Fail("gestures: expected a list");
  for (size_t i = 0; i < gestures.size(); ++i) {
    const std::string where = "gestures[" + std::to_string(i) + "]";
    const json& g = gestures[i];
    if (!g.is_object()) return Fail(where + ": expected an object with a \"type\"");
    if (!g.contains("type") || !g["type"].is_string()) {
      return Fail(where + ".type: expected \"tap\", \"drag\" or \"flick\"");
    }
    const std::string type = g["type"].get<std::string>();
    const bool tap = type == "tap";
    if (!tap && type != "drag" && type != "flick") {
      return Fail(where + ".type: expected \"tap\", \"drag\" or \"flick\", not " + Quoted(type));
    }
    // Each type has its own keys, so a tap with "to" or "frames" is refused instead of having them
    // ignored.
    auto keys =
        tap ? CheckKeys(g, where, {"type", "frame", "finger", "at", "hold"})
            : CheckKeys(g, where, {"type", "frame", "finger", "from", "to", "frames", "hold"});
    if (!keys) return Fail(keys.ErrorMessage());
    if (!g.contains("frame")) return Fail(where + ": needs a \"frame\"");
    auto frame = ReadInt(g["frame"], Named(where, "frame"), 1, kMaxFrame);
    if (!frame) return Fail(frame.ErrorMessage());
    auto finger = ReadOptionalInt(g, "finger", where, 0, 0, kFingerCount - 1);
    if (!finger) return Fail(finger.ErrorMessage());
    auto hold = ReadOptionalInt(g, "hold", where, 0, 0, kMaxFrame);
    if (!hold) return Fail(hold.ErrorMessage());

    // A tap reads "at" for both ends, which lets the rest of the loop treat it like a drag.
    const char* fromKey = tap ? "at" : "from";
    const char* toKey = tap ? "at" : "to";
    for (const char* key : {fromKey, toKey}) {
      if (!g.contains(key)) return Fail(where + ": needs " + Quoted(key));
    }
    auto from = ReadPoint(g[fromKey], where, fromKey);
    if (!from) return Fail(from.ErrorMessage());
    auto to = ReadPoint(g[toKey], where, toKey);
    if (!to) return Fail(to.ErrorMessage());
    // A tap is a drag of one frame that goes nowhere.
    auto moveFrames =
        tap ? engine::Result<int>(1)
            : ReadOptionalInt(g, "frames", where,
                              type == "flick" ? kDefaultFlickFrames : kDefaultDragFrames, 2,
                              kMaxFrame);
    if (!moveFrames) return Fail(moveFrames.ErrorMessage());

    // Each of the three can be as large as kMaxFrame, so they are added in 64 bits and checked
    // before the sum is narrowed. A drag from frame 10 with 5 moving frames and a hold of 3 moves
    // in 10-14, rests in 15-17 and ends in 18; a tap at 10 without a hold ends in 11.
    const std::int64_t last = std::int64_t{*frame} + *moveFrames + *hold;
    if (last > kMaxFrame) {
      return Fail(where + ": ends at frame " + std::to_string(last) + ", past the last frame " +
                  std::to_string(kMaxFrame));
    }
    const int end = static_cast<int>(last);
    if (auto within = CheckWithinScript(script.frames_, end, where); !within)
      return Fail(within.ErrorMessage());

    ScriptStroke stroke;
    stroke.source = tap ? ScriptStroke::Source::Tap : ScriptStroke::Source::Gesture;
    stroke.entry = static_cast<int>(i);
    stroke.finger = *finger;
    stroke.first = *frame;
    stroke.moveFrames = *moveFrames;
    stroke.hold = *hold;
    stroke.from = *from;
    stroke.to = *to;
    if (auto added = script.Add(std::move(stroke)); !added) return Fail(added.ErrorMessage());
  }
  return script;
}

// Puts the file's path in front of read and parse errors alike, since Parse knows only the text.
engine::Result<TouchScript> TouchScript::Load(const std::filesystem::path& file) {
  auto bytes = engine::ReadFileBytes(file, kMaxScriptBytes);
  if (!bytes) return Fail(file.string() + ": " + bytes.ErrorMessage());
  auto script =
      Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!script) return Fail(file.string() + ": " + script.ErrorMessage());
  return script;
}

// Gives at most one touch per finger, and none for a finger without a stroke in this frame. camera
// may be null as long as no stroke running in this frame has a world point. One stroke that cannot
// be placed fails the whole frame.
engine::Result<std::vector<engine::Touch>> TouchScript::TouchesAt(
    int frame, const engine::Camera* camera) const {
  std::vector<engine::Touch> out;
  for (const std::map<int, ScriptStroke>& strokes : strokes_) {
    // The stroke before this position is the last to begin at or before the frame. Strokes of a
    // finger never overlap, so if that one is already over, no earlier one can still be running.
    auto after = strokes.upper_bound(frame);
    if (after == strokes.begin()) continue;
    const ScriptStroke& p = std::prev(after)->second;
    if (p.Last() < frame) continue;

    const int k = frame - p.first;
    // The starting values describe a gesture's last frame, when the finger lifts at its end point;
    // the branches below change them for the frames before.
    TouchPhase phase = TouchPhase::Ended;
    float t = 1.0f;
    if (p.source == ScriptStroke::Source::Sample) {
      phase = p.phase;
      // A sample plays the phase it was given, at its one point.
      t = 0.0f;
    } else if (k < p.moveFrames) {
      phase = k == 0 ? TouchPhase::Began : TouchPhase::Moved;
      // With 5 moving frames t runs 0, 0.25, 0.5, 0.75, 1, so the last moving frame already
      // reaches the end point. A tap has one moving frame, which would divide by zero here; it
      // keeps t at 1, the same place as its start.
      if (p.moveFrames > 1) t = static_cast<float>(k) / static_cast<float>(p.moveFrames - 1);
    } else if (k < p.moveFrames + p.hold) {
      // t stays at 1, so the finger rests at the end point for the whole hold.
      phase = TouchPhase::Stationary;
    }

    // Both ends are placed in every frame, even when only one is used, so a world point behind the
    // camera fails the stroke from its first frame on. This also guarantees a camera further down,
    // where both ends are world points.
    auto from = Place(p, true, frame, camera);
    if (!from) return Fail(from.ErrorMessage());
    auto to = Place(p, false, frame, camera);
    if (!to) return Fail(to.ErrorMessage());
    engine::Vector3 screen;
    // At either end the placed point is taken as it is, without the rounding that interpolation
    // could add.
    if (t <= 0.0f) {
      screen = *from;
    } else if (t >= 1.0f) {
      screen = *to;
    } else if (p.from.world && p.to.world) {
      // Along the ground line, as a finger following a car would go.
      screen = camera->WorldToScreenPoint(p.from.value + (p.to.value - p.from.value) * t);
    } else {
      // At least one end is a screen point, which has no place in the world, so the path is a
      // straight line on the screen. The z is blended too but dropped below.
      screen = *from + (*to - *from) * t;
    }
    out.push_back(engine::Touch{p.finger, phase, {screen.x, screen.y}});
  }
  return out;
}

}  // namespace app
