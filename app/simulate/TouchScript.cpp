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

constexpr size_t kMaxScriptBytes = size_t{64} << 20;
constexpr int kDefaultDragFrames = 10;
constexpr int kDefaultFlickFrames = 3;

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

engine::Status CheckKeys(const json& object, const std::string& where,
                         std::initializer_list<const char*> known) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      return Fail(where + ": unknown key '" + key + "' (known: " + Join(known) + ")");
    }
  }
  return engine::Done{};
}

engine::Result<int> ReadInt(const json& value, const std::string& where, int min, int max) {
  const std::string expected = where + ": expected a whole number from " + std::to_string(min) +
                               " to " + std::to_string(max);
  if (!value.is_number_integer()) return Fail(expected);
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(max)) return Fail(expected);
    if (static_cast<std::int64_t>(v) < min) return Fail(expected);
    return static_cast<int>(v);
  }
  const auto v = value.get<std::int64_t>();
  if (v < min || v > max) return Fail(expected);
  return static_cast<int>(v);
}

engine::Result<int> ReadOptionalInt(const json& object, const char* key, const std::string& where,
                                    int fallback, int min, int max) {
  if (!object.contains(key)) return fallback;
  return ReadInt(object[key], where + "." + key, min, max);
}

engine::Result<float> ReadNumber(const json& value, const std::string& where) {
  if (!value.is_number()) return Fail(where + ": expected a number");
  const double v = value.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return Fail(where + ": the number is out of range");
  return static_cast<float>(v);
}

engine::Result<TouchPhase> ReadPhase(const json& value, const std::string& where) {
  static const std::pair<const char*, TouchPhase> kPhases[] = {
      {"Began", TouchPhase::Began},
      {"Moved", TouchPhase::Moved},
      {"Stationary", TouchPhase::Stationary},
      {"Ended", TouchPhase::Ended},
      {"Canceled", TouchPhase::Canceled}};
  if (value.is_string()) {
    for (const auto& [name, phase] : kPhases) {
      if (value.get<std::string>() == name) return phase;
    }
  }
  return Fail(where + ": expected one of \"Began\", \"Moved\", \"Stationary\", \"Ended\", " +
              "\"Canceled\"");
}

engine::Result<ScriptPoint> ReadPoint(const json& value, const std::string& where) {
  const engine::Error shape{where + ": expected {\"screen\":[x,y]} or {\"world\":[x,y,z]}"};
  if (!value.is_object() || value.size() != 1) return shape;
  const bool world = value.contains("world");
  if (!world && !value.contains("screen")) return shape;
  const json& numbers = world ? value["world"] : value["screen"];
  const size_t count = world ? 3 : 2;
  if (!numbers.is_array() || numbers.size() != count) return shape;
  float v[3] = {0.0f, 0.0f, 0.0f};
  for (size_t i = 0; i < count; ++i) {
    auto n =
        ReadNumber(numbers[i], where + (world ? ".world[" : ".screen[") + std::to_string(i) + "]");
    if (!n) return Fail(n.ErrorMessage());
    v[i] = *n;
  }
  return ScriptPoint{world, {v[0], v[1], v[2]}};
}

// Which frames a finger is down for, by which entry: two entries may not share one.
struct Span {
  int finger = 0;
  int first = 0;
  int last = 0;
  std::string name;
};

std::string FrameText(int first, int last) {
  return first == last ? "frame " + std::to_string(first)
                       : "frames " + std::to_string(first) + "-" + std::to_string(last);
}

engine::Status Claim(std::vector<Span>& spans, Span span) {
  for (const Span& other : spans) {
    if (other.finger != span.finger || other.last < span.first || span.last < other.first) {
      continue;
    }
    return Fail(span.name + " overlaps " + other.name + " on finger " +
                std::to_string(span.finger) + " (" + FrameText(span.first, span.last) + " and " +
                FrameText(other.first, other.last) + ")");
  }
  spans.push_back(std::move(span));
  return engine::Done{};
}

engine::Status CheckWithinScript(const std::optional<int>& frames, int last,
                                 const std::string& where) {
  if (frames && last > *frames) {
    return Fail(where + ": ends at frame " + std::to_string(last) +
                ", after the script's \"frames\": " + std::to_string(*frames));
  }
  return engine::Done{};
}

engine::Result<engine::Vector3> Place(const ScriptPoint& point, const std::string& name, int frame,
                                      const engine::Camera* camera) {
  if (!point.world) return point.value;
  if (!camera) {
    return Fail(name + ": a world point needs a main camera, and there is none at frame " +
                std::to_string(frame));
  }
  const engine::Vector3 screen = camera->WorldToScreenPoint(point.value);
  if (!(screen.z > 0.0f)) {
    return Fail(name + ": the world point (" + Number(point.value.x) + ", " +
                Number(point.value.y) + ", " + Number(point.value.z) +
                ") is behind the main camera at frame " + std::to_string(frame));
  }
  return screen;
}

}  // namespace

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
  if (root.contains("frames")) {
    auto frames = ReadInt(root["frames"], "frames", 0, kMaxFrame);
    if (!frames) return Fail(frames.ErrorMessage());
    script.frames_ = *frames;
  }
  std::vector<Span> spans;
  auto add = [&script](int frame, PlannedTouch touch) {
    script.plan_[frame].push_back(std::move(touch));
  };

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
    auto frame = ReadInt(entry["frame"], where + ".frame", 1, kMaxFrame);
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
      for (const char* key : {"finger", "phase", "x", "y"}) {
        if (!t.contains(key)) return Fail(at + ": needs " + Quoted(key));
      }
      auto finger = ReadInt(t["finger"], at + ".finger", 0, kFingerCount - 1);
      if (!finger) return Fail(finger.ErrorMessage());
      auto phase = ReadPhase(t["phase"], at + ".phase");
      if (!phase) return Fail(phase.ErrorMessage());
      auto x = ReadNumber(t["x"], at + ".x");
      if (!x) return Fail(x.ErrorMessage());
      auto y = ReadNumber(t["y"], at + ".y");
      if (!y) return Fail(y.ErrorMessage());
      if (auto claimed = Claim(spans, {*finger, *frame, *frame, at}); !claimed)
        return Fail(claimed.ErrorMessage());
      const ScriptPoint point{false, {*x, *y, 0.0f}};
      add(*frame, PlannedTouch{*finger, *phase, point, point, 0.0f, at, at});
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
    auto keys =
        tap ? CheckKeys(g, where, {"type", "frame", "finger", "at", "hold"})
            : CheckKeys(g, where, {"type", "frame", "finger", "from", "to", "frames", "hold"});
    if (!keys) return Fail(keys.ErrorMessage());
    if (!g.contains("frame")) return Fail(where + ": needs a \"frame\"");
    auto frame = ReadInt(g["frame"], where + ".frame", 1, kMaxFrame);
    if (!frame) return Fail(frame.ErrorMessage());
    auto finger = ReadOptionalInt(g, "finger", where, 0, 0, kFingerCount - 1);
    if (!finger) return Fail(finger.ErrorMessage());
    auto hold = ReadOptionalInt(g, "hold", where, 0, 0, kMaxFrame);
    if (!hold) return Fail(hold.ErrorMessage());

    const char* fromKey = tap ? "at" : "from";
    const char* toKey = tap ? "at" : "to";
    for (const char* key : {fromKey, toKey}) {
      if (!g.contains(key)) return Fail(where + ": needs " + Quoted(key));
    }
    const std::string fromName = where + "." + fromKey;
    const std::string toName = where + "." + toKey;
    auto from = ReadPoint(g[fromKey], fromName);
    if (!from) return Fail(from.ErrorMessage());
    auto to = ReadPoint(g[toKey], toName);
    if (!to) return Fail(to.ErrorMessage());
    // A tap is a drag of one frame that goes nowhere.
    auto moveFrames =
        tap ? engine::Result<int>(1)
            : ReadOptionalInt(g, "frames", where,
                              type == "flick" ? kDefaultFlickFrames : kDefaultDragFrames, 2,
                              kMaxFrame);
    if (!moveFrames) return Fail(moveFrames.ErrorMessage());

    const std::int64_t last = std::int64_t{*frame} + *moveFrames + *hold;
    if (last > kMaxFrame) {
      return Fail(where + ": ends at frame " + std::to_string(last) + ", past the last frame " +
                  std::to_string(kMaxFrame));
    }
    const int end = static_cast<int>(last);
    if (auto within = CheckWithinScript(script.frames_, end, where); !within)
      return Fail(within.ErrorMessage());
    if (auto claimed = Claim(spans, {*finger, *frame, end, where}); !claimed)
      return Fail(claimed.ErrorMessage());

    const int n = *moveFrames;
    for (int k = 0; k < n; ++k) {
      const float t = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 1.0f;
      add(*frame + k, PlannedTouch{*finger, k == 0 ? TouchPhase::Began : TouchPhase::Moved, *from,
                                   *to, t, fromName, toName});
    }
    for (int k = 0; k < *hold; ++k) {
      add(*frame + n + k,
          PlannedTouch{*finger, TouchPhase::Stationary, *from, *to, 1.0f, fromName, toName});
    }
    add(end, PlannedTouch{*finger, TouchPhase::Ended, *from, *to, 1.0f, fromName, toName});
  }

  for (auto& [frame, touches] : script.plan_) {
    std::stable_sort(
        touches.begin(), touches.end(),
        [](const PlannedTouch& a, const PlannedTouch& b) { return a.finger < b.finger; });
  }
  return script;
}

engine::Result<TouchScript> TouchScript::Load(const std::filesystem::path& file) {
  auto bytes = engine::ReadFileBytes(file, kMaxScriptBytes);
  if (!bytes) return Fail(file.string() + ": " + bytes.ErrorMessage());
  auto script =
      Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!script) return Fail(file.string() + ": " + script.ErrorMessage());
  return script;
}

engine::Result<std::vector<engine::Touch>> TouchScript::TouchesAt(
    int frame, const engine::Camera* camera) const {
  std::vector<engine::Touch> out;
  auto found = plan_.find(frame);
  if (found == plan_.end()) return out;
  for (const PlannedTouch& p : found->second) {
    auto from = Place(p.from, p.fromName, frame, camera);
    if (!from) return Fail(from.ErrorMessage());
    auto to = Place(p.to, p.toName, frame, camera);
    if (!to) return Fail(to.ErrorMessage());
    engine::Vector3 screen;
    if (p.t <= 0.0f) {
      screen = *from;
    } else if (p.t >= 1.0f) {
      screen = *to;
    } else if (p.from.world && p.to.world) {
      // Along the ground line, as a finger following a car would go.
      screen = camera->WorldToScreenPoint(p.from.value + (p.to.value - p.from.value) * p.t);
    } else {
      screen = *from + (*to - *from) * p.t;
    }
    out.push_back(engine::Touch{p.finger, p.phase, {screen.x, screen.y}});
  }
  return out;
}

}  // namespace app
