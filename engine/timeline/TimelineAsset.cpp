/*
 * Reads a timeline's JSON text into tracks and clips and checks its structure on the way. Load
 * parses the root and hands each track to ReadTrack, which hands each clip to ReadClip. The
 * helpers report failure as a message and success as an empty string, and each level puts its own
 * position in front, so the first error found ends the load with a full path to the spot. Values
 * that need the scene, such as targets, calls and clip fields, stay as JSON.
 */
#include "engine/timeline/TimelineAsset.h"

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <sstream>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

using nlohmann::json;

// A stream prints 1.5 as "1.5 s", where std::to_string would give "1.500000".
std::string Seconds(float s) {
  std::ostringstream out;
  out << s << " s";
  return out.str();
}

// The first key of `object` not among `known`, else empty.
std::string UnknownKey(const json& object, std::initializer_list<const char*> known) {
  // Refusing unknown keys makes a misspelled optional key an error instead of a setting that is
  // silently ignored.
  for (const auto& item : object.items()) {
    const std::string& key = item.key();
    if (std::none_of(known.begin(), known.end(), [&key](const char* k) { return key == k; })) {
      std::string list;
      for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
      return "unknown key '" + key + "' (known: " + list + ")";
    }
  }
  return {};
}

// A time in seconds: a number, never negative.
std::string ReadTime(const json& clip, const char* key, bool required, float& out) {
  // A missing optional key leaves `out` untouched, so the caller's default stands. Zero is a valid
  // time.
  if (!clip.contains(key)) return required ? std::string("needs \"") + key + "\" in seconds" : "";
  const json& v = clip[key];
  if (!v.is_number()) {
    return std::string("\"") + key + "\": expected seconds, got " + field_detail::Describe(v);
  }
  out = v.get<float>();
  if (!(out >= 0.0f)) return std::string("\"") + key + "\": " + v.dump() + " is negative";
  return {};
}

// On failure `out` may be partly filled; ReadTrack then returns without storing it.
std::string ReadClip(const json& clip, TimelineTrackData& track,
                     const ComponentRegistry& components, TimelineClipData& out) {
  if (!clip.is_object()) return "expected a clip object, got " + field_detail::Describe(clip);
  std::string error;
  switch (track.kind) {
    case TrackKind::Event:
      // "duration" is not a key of an event clip, so the shared read at the end leaves its
      // duration at the default.
      error = UnknownKey(clip, {"start", "call"});
      if (error.empty() && !clip.contains("call")) error = "needs a \"call\"";
      if (error.empty()) out.data = clip["call"];
      break;
    case TrackKind::Animation:
      error = UnknownKey(clip, {"start", "duration", "state"});
      if (error.empty() && !(clip.contains("state") && clip["state"].is_string())) {
        error = "needs the \"state\" to play, as a string";
      }
      if (error.empty()) out.data = clip["state"];
      break;
    case TrackKind::Clip: {
      error = UnknownKey(clip, {"start", "duration", "type", "fields"});
      if (!error.empty()) break;
      if (!clip.contains("type") || !clip["type"].is_string()) {
        error = "needs its clip \"type\"";
        break;
      }
      const std::string typeName = clip["type"].get<std::string>();
      out.type = components.FindClip(typeName);
      if (!out.type) {
        error = "unknown clip type '" + typeName + "'";
        break;
      }
      // Leaving out "fields" counts as an empty object, so a clip may rely on its type's defaults.
      out.data = clip.value("fields", json::object());
      if (!out.data.is_object()) {
        error = "\"fields\": expected an object, got " + field_detail::Describe(out.data);
        break;
      }
      // Only the field names are checked here. Reading the values takes a FieldContext, which this
      // loader does not have.
      for (const auto& [name, value] : out.data.items()) {
        if (!out.type->FindField(name)) {
          error = "clip type '" + typeName + "' has no field '" + name + "'";
          break;
        }
      }
      break;
    }
  }
  // Times come last and only if the kind's own keys passed, so the earlier message is not
  // overwritten.
  if (error.empty()) error = ReadTime(clip, "start", true, out.start);
  if (error.empty()) error = ReadTime(clip, "duration", false, out.duration);
  return error;
}

std::string ReadTrack(const json& value, const ComponentRegistry& components,
                      TimelineTrackData& track, std::string& where) {
  if (!value.is_object()) return "expected a track object, got " + field_detail::Describe(value);
  if (!value.contains("name") || !value["name"].is_string()) return "needs a \"name\"";
  // The name goes into `where` before the remaining checks, so their errors read like "track 2
  // 'doors': clip 0: ...".
  track.name = value["name"].get<std::string>();
  where += " '" + track.name + "'";
  if (auto error = UnknownKey(value, {"name", "type", "target", "clips"}); !error.empty()) {
    return error;
  }
  const std::string type = value.value("type", std::string());
  if (type == "event") {
    track.kind = TrackKind::Event;
  } else if (type == "animation") {
    track.kind = TrackKind::Animation;
  } else if (type == "clip") {
    track.kind = TrackKind::Clip;
  } else {
    return "\"type\": expected \"event\", \"animation\" or \"clip\", got " +
           field_detail::Describe(value.value("type", json()));
  }
  if (track.kind == TrackKind::Animation) {
    if (!value.contains("target")) return "an animation track needs its \"target\" {\"ref\": path}";
    // Kept as raw JSON; only its presence is checked here.
    track.target = value["target"];
  } else if (value.contains("target")) {
    return "only an animation track has a \"target\"";
  }
  const json clips = value.value("clips", json::array());
  if (!clips.is_array()) return "\"clips\": expected a list, got " + field_detail::Describe(clips);
  for (size_t i = 0; i < clips.size(); ++i) {
    TimelineClipData clip;
    if (auto error = ReadClip(clips[i], track, components, clip); !error.empty()) {
      return "clip " + std::to_string(i) + ": " + error;
    }
    track.clips.push_back(std::move(clip));
  }
  // Event clips have no duration to overlap with, so several may share a start.
  if (track.kind == TrackKind::Event) return {};
  // One clip at a time on the other tracks.
  std::vector<size_t> order(track.clips.size());
  // Indices are sorted instead of the clips, so the track keeps its file order and messages can
  // name a clip by its place in the file. The stable sort keeps clips with equal starts in that
  // order.
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return track.clips[a].start < track.clips[b].start; });
  for (size_t k = 1; k < order.size(); ++k) {
    const TimelineClipData& before = track.clips[order[k - 1]];
    const TimelineClipData& clip = track.clips[order[k]];
    // Comparing neighbours is enough: once a pair passes, the later clip also ends no earlier than
    // the one before. Touching is allowed: 0 to 2 followed by 2 to 3 passes, while 0 to 2 followed
    // by 1.5 to 3 fails.
    if (clip.start < before.start + before.duration) {
      return "clip " + std::to_string(order[k]) + " (" + Seconds(clip.start) + " to " +
             Seconds(clip.start + clip.duration) + ") overlaps clip " +
             std::to_string(order[k - 1]) + " (" + Seconds(before.start) + " to " +
             Seconds(before.start + before.duration) + ")";
    }
  }
  return {};
}

}  // namespace

Result<std::shared_ptr<const TimelineAsset>> TimelineAsset::Load(
    AssetEntry entry, std::string_view text, const ComponentRegistry& components) {
  auto parsed = SceneFile::ParseJson(text, entry.path);
  if (!parsed) return Fail(parsed.ErrorMessage());
  const json& root = parsed.Value();
  // A reference into `entry`, so it must not be used once `entry` has been moved from at the end.
  const std::string& file = entry.path;
  if (!root.is_object()) return Fail(file + ": expected an object {\"tracks\": [...]}");
  if (auto error = UnknownKey(root, {"duration", "tracks"}); !error.empty()) {
    return Fail(file + ": " + error);
  }
  // A file without "tracks" loads as an empty timeline, with length 0 unless it gives a duration.
  const json tracksJson = root.value("tracks", json::array());
  if (!tracksJson.is_array()) return Fail(file + ": \"tracks\": expected a list");
  std::vector<TimelineTrackData> tracks;
  float end = 0.0f;
  for (size_t t = 0; t < tracksJson.size(); ++t) {
    TimelineTrackData track;
    std::string where = "track " + std::to_string(t);
    if (auto error = ReadTrack(tracksJson[t], components, track, where); !error.empty()) {
      return Fail(file + ": " + where + ": " + error);
    }
    // Tracks the latest end over all tracks: clips of 0 to 2 and 3 to 4.5 give 4.5.
    for (const auto& clip : track.clips) end = std::max(end, clip.start + clip.duration);
    tracks.push_back(std::move(track));
  }
  float duration = end;
  if (root.contains("duration")) {
    if (auto error = ReadTime(root, "duration", true, duration); !error.empty()) {
      return Fail(file + ": " + error);
    }
    // A stated duration may add time after the last clip but not cut it off: with clips ending at
    // 4.5, 6 is accepted and 4 is refused.
    if (duration < end) {
      return Fail(file + ": \"duration\" " + Seconds(duration) + " ends before the last clip (" +
                  Seconds(end) + ")");
    }
  }
  return std::make_shared<const TimelineAsset>(std::move(entry), duration, std::move(tracks));
}

}  // namespace engine
