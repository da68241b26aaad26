/*
 * Gathers the ids that content and code name, then compares them with what the content offers. The
 * collectors walk resolved objects, timelines and animator controllers and append the ids they
 * recognise to the caller's lists, each with its file and spot, judging nothing. Controller paths
 * go into a set of their own, for the caller to load and hand to CollectControllerIds.
 * CheckNamedIds then sorts what is missing into problems and warnings. No state is kept between
 * calls, so many files can add to one ContentReferences.
 */
#include "game/devtools/ContentIds.h"

#include <algorithm>
#include <map>

#include "game/flow/GameModeBase.h"
#include "game/flow/GameModePrologue.h"
#include "game/flow/GameModePuzzle.h"

namespace game {
namespace {

using nlohmann::json;

// CheckNamedIds compares whole messages to drop repeats, and this text is part of them: the same
// missing id in two fields gives two reports.
std::string Where(const std::string& path, const std::string& type, const std::string& field) {
  return "object '" + path + "', component '" + type + "', field '" + field + "'";
}

// Anything but a non-empty string is dropped silently, so an unset optional field is no finding
// and callers may pass a null default for an absent key.
void AddString(IdKind kind, const json& value, const std::string& file, std::string where,
               ContentReferences& out) {
  if (value.is_string() && !value.get<std::string>().empty()) {
    out.ids.push_back({kind, value.get<std::string>(), file, std::move(where)});
  }
}

// The fields of one component (or timeline clip) that hold ids.
void CollectFields(const std::string& type, const json& fields, const std::string& file,
                   const std::string& path, ContentReferences& out) {
  if (!fields.is_object()) return;
  for (const auto& [name, value] : fields.items()) {
    const std::string where = Where(path, type, name);
    // `textIds` and `bgm` count on a component of whatever type; the other names below mean an id
    // only together with their type.
    if (name == "textIds" && value.is_array()) {
      // Narrated lines: each speaks with the voice clip of its own id.
      for (const auto& id : value) {
        AddString(IdKind::Text, id, file, where, out);
        // The same id goes in twice because the two kinds fail differently: a missing text is a
        // problem, a missing line voice only joins the file's warning.
        AddString(IdKind::LineVoice, id, file, where, out);
      }
    } else if (name == "bgm") {
      AddString(IdKind::Bgm, value, file, where, out);
    } else if (type == "PlaySeButton" && name == "seId") {
      AddString(IdKind::Se, value, file, where, out);
    } else if ((type == "PlayVoice" && name == "voiceId") ||
               (type == "BalloonPlayableAsset" && name == "voice")) {
      AddString(IdKind::Voice, value, file, where, out);
    } else if (type == "SpeechBalloon" && name == "speechList" && value.is_array()) {
      for (const auto& speech : value) {
        if (speech.is_object())
          AddString(IdKind::Text, speech.value("text", json()), file, where, out);
      }
    } else if (type == "Animator" && name == "controller" && value.is_string()) {
      out.controllers.insert(value.get<std::string>());
    }
  }
}

// The first rich text of a balloon, below it in file order: its text is the first id.
bool FirstRichText(const engine::ResolvedObject& object, const std::string& path,
                   const std::string& file, ContentReferences& out) {
  if (const auto* rich = object.Find("RichText")) {
    AddString(IdKind::Text, rich->fields.value("text", json()), file,
              Where(path, "RichText", "text"), out);
    // Found even when its text was empty and no id was added: the search is for the first rich
    // text, not the first filled one.
    return true;
  }
  for (const auto& child : object.children) {
    if (FirstRichText(child, path + "/" + child.name, file, out)) return true;
  }
  return false;
}

}  // namespace

void CollectObjectIds(const engine::ResolvedObject& object, const std::string& file,
                      const std::string& parentPath, ContentReferences& out) {
  const std::string path = parentPath.empty() ? object.name : parentPath + "/" + object.name;
  for (const auto& c : object.components) CollectFields(c.type, c.fields, file, path, out);

  // A text-id ruby text holds the id as its text until the table's text replaces it.
  for (const auto& [ruby, text] :
       {std::pair{"RubyTextData", "Text"}, std::pair{"RubyTextProData", "RichText"}}) {
    if (!object.Find(ruby)) continue;
    const auto* shown = object.Find(text);
    // A missing text component or key ends as an empty id. It is pushed directly, since AddString
    // would drop it and CheckNamedIds could not report "names no text id".
    const std::string id = shown ? shown->fields.value("text", std::string()) : std::string();
    out.ids.push_back({IdKind::Text, id, file, Where(path, text, "text")});
  }
  // The search starts below the balloon and ends at the first child that holds a rich text. If
  // that object is also a ruby text, its id is listed twice under one path, and CheckNamedIds
  // drops the repeat.
  if (object.Find("SpeechBalloon")) {
    for (const auto& child : object.children) {
      if (FirstRichText(child, path + "/" + child.name, file, out)) break;
    }
  }
  for (const auto& child : object.children) CollectObjectIds(child, file, path, out);
}

void CollectTimelineIds(const json& timeline, const std::string& file, ContentReferences& out) {
  for (const auto& track : timeline.value("tracks", json::array())) {
    const std::string name = track.value("name", "");
    const auto clips = track.value("clips", json::array());
    for (std::size_t i = 0; i < clips.size(); ++i) {
      const json& clip = clips[i];
      // Skipped clips still count in `i`, so the number in a message is the clip's place in the
      // file, from 0.
      if (!clip.is_object() || !clip.contains("type")) continue;
      // The clip's type takes the component's place in messages: object 'track 'Talk' clip 2',
      // component 'BalloonPlayableAsset', field 'voice'.
      CollectFields(clip.value("type", ""), clip.value("fields", json::object()), file,
                    "track '" + name + "' clip " + std::to_string(i), out);
    }
  }
}

// Descends through arrays and objects to any depth, so events are found however deep a state is
// nested; plain values end the descent.
void CollectControllerIds(const json& controller, const std::string& file, ContentReferences& out) {
  if (controller.is_array()) {
    for (const auto& item : controller) CollectControllerIds(item, file, out);
    return;
  }
  if (!controller.is_object()) return;
  for (const auto& [key, value] : controller.items()) {
    if (key == "events" && value.is_array()) {
      for (const auto& event : value) {
        if (event.is_object() && event.value("function", "") == "PlaySe") {
          AddString(IdKind::Se, event.value("string", json()), file,
                    "state '" + controller.value("name", "") + "', event PlaySe", out);
        }
      }
    } else {
      CollectControllerIds(value, file, out);
    }
  }
}

// These ids have no file, so a finding reads "(the program): named in code: no music ...". The
// names spelled out below are tied to their uses by spelling alone; one changed elsewhere must be
// changed here too.
std::vector<NamedId> ProgramNamedIds() {
  std::vector<NamedId> ids;
  auto add = [&](IdKind kind, std::string id) {
    ids.push_back({kind, std::move(id), "(the program)", "named in code"});
  };
  for (const std::string& bgm : GameModeBase::BgmList) add(IdKind::Bgm, bgm);
  for (const char* bgm : {GameModePrologue::kBgm, "SoundBgmMainMenu"}) add(IdKind::Bgm, bgm);
  for (const char* se : {"SoundTouch", "SoundHeart1", "SoundHeart2", "SoundConnect",
                         "SoundDisconnect", "SoundCantMove", "SoundRattle", "SoundUIClick",
                         "SoundPageFlip", "SoundStamp", "SoundCracker", "SoundClappingHands"}) {
    add(IdKind::Se, se);
  }
  for (const char* voice : GameModePuzzle::kClearVoices) add(IdKind::Voice, voice);
  for (const char* voice : {"OutGameTitle01", "OutGameTitle02", "OutGameClear01"}) {
    add(IdKind::Voice, voice);
  }
  for (const char* praise : {"MenuHeartPraise01", "MenuHeartPraise02", "MenuHeartPraise03"}) {
    add(IdKind::Text, praise);
  }
  return ids;
}

ContentFindings CheckNamedIds(const std::vector<NamedId>& ids, const KnownIds& known) {
  ContentFindings found;
  std::set<std::string> seen;
  std::map<std::string, std::vector<std::string>> silentLines;  // file -> ids
  for (const NamedId& n : ids) {
    // Stays empty for a known id, and also for a line voice, which is gathered by file instead.
    std::string missing;
    bool silent = false;  // a missing voice: the game plays nothing and warns once
    switch (n.kind) {
      case IdKind::Text:
        if (n.id.empty())
          missing = "names no text id";
        else if (!known.texts.count(n.id))
          missing = "no text \"" + n.id + "\" in " + known.textFile;
        break;
      case IdKind::Bgm:
        if (!known.bgms.count(n.id))
          missing = "no music \"" + n.id + "\" among the sound player's Bgms";
        break;
      case IdKind::Se:
        if (!known.ses.count(n.id))
          missing = "no sound effect \"" + n.id + "\" among the sound player's Ses";
        break;
      case IdKind::Voice:
        if (!known.voices.count(n.id)) {
          missing = "no voice clip \"" + n.id + "\" among the audio assets; it plays in silence";
          silent = true;
        }
        break;
      case IdKind::LineVoice:
        if (!known.voices.count(n.id)) {
          auto& lines = silentLines[n.file];
          if (std::find(lines.begin(), lines.end(), n.id) == lines.end()) lines.push_back(n.id);
        }
        break;
    }
    if (missing.empty()) continue;
    std::string line = n.file + ": " + n.where + ": " + missing;
    // insert().second is false for a message already given, so a missing id repeated in one
    // `textIds` array is reported once.
    if (seen.insert(line).second) (silent ? found.warnings : found.problems).push_back(line);
  }
  for (const auto& [file, lines] : silentLines) {
    std::string list;
    for (const auto& id : lines) list += (list.empty() ? "" : ", ") + id;
    found.warnings.push_back(
        file + ": " + std::to_string(lines.size()) +
        " narrated line(s) have no voice clip and are read in silence: " + list);
  }
  return found;
}

}  // namespace game
