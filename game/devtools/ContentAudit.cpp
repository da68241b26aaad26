/*
 * Checks that ids named in the game's content and program exist, and gathers all problems into one
 * result. It first reads the known ids from the text table, the sound player prefab and the asset
 * list. Then it walks the scenes, prefabs, timelines and animation controllers, collecting the ids
 * they refer to. Only after that are the two sets compared and the stage numbering checked. A
 * failing item does not end the audit; the walk goes on with the next one.
 */
#include "game/devtools/ContentAudit.h"

#include <optional>
#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/ResolvedObject.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/devtools/ContentIds.h"
#include "game/devtools/StageNumbering.h"
#include "game/story/TextData.h"

namespace game {
namespace {

constexpr const char* kTextAsset = "TextData";
constexpr const char* kSoundPlayer = "SoundPlayer";

// The clip names a sound player list holds (addresses of audio assets).
std::set<std::string> ClipNames(const engine::AssetRegistry& assets, const nlohmann::json& list) {
  // Names are returned, not addresses, because SoundPlayer finds its music and effects by clip
  // name. Entries that are no string or not registered are left out.
  std::set<std::string> names;
  if (!list.is_array()) return names;
  for (const auto& address : list) {
    if (!address.is_string()) continue;
    if (const auto* entry = assets.FindEntry(address.get<std::string>())) names.insert(entry->name);
  }
  return names;
}

KnownIds ReadKnownIds(engine::World& world, ContentFindings& found) {
  KnownIds known;
  auto& assets = world.Service<engine::AssetRegistry>();
  const auto& content = world.Service<engine::ContentLocator>();
  if (const auto* entry = assets.FindEntry(kTextAsset)) {
    known.textFile = entry->path;
    auto text = content.ReadText(entry->path);
    // A read error is wrapped as a table error, so that unreadable and malformed text end in the
    // same branch below.
    auto table = text ? TextData::BuildTable(text.Value(), TextData::Language::Japanese)
                      : engine::Result<TextData::Table>(engine::Error{text.ErrorMessage()});
    if (table) {
      // Just the keys are needed to tell whether a text exists; the texts themselves are dropped.
      for (const auto& row : table.Value()) known.texts.insert(row.first);
    } else {
      found.problems.push_back(entry->path + ": " + table.ErrorMessage());
    }
  } else {
    found.problems.push_back("assets.json: no text table \"" + std::string(kTextAsset) + "\"");
  }

  if (auto player = assets.LoadNow<engine::Prefab>(kSoundPlayer)) {
    // Resolved first, so the lists are read from the fully expanded object. A missing list arrives
    // as null JSON and gives an empty set.
    const engine::ResolvedObject root = engine::ResolveObject(player.Value()->Root());
    if (const auto* sounds = root.Find("SoundPlayer")) {
      known.bgms = ClipNames(assets, sounds->fields.value("Bgms", nlohmann::json()));
      known.ses = ClipNames(assets, sounds->fields.value("Ses", nlohmann::json()));
    }
  } else {
    found.problems.push_back(player.ErrorMessage());
  }

  for (const auto& entry : assets.Entries()) {
    if (entry.type != "audio") continue;
    // A registered clip whose file is missing is reported here and does not count as a known
    // voice.
    if (!content.Exists(entry.path)) {
      found.problems.push_back("assets.json: audio \"" + entry.address + "\": no file " +
                               entry.path);
      continue;
    }
    // Voices are kept by address, since SoundPlayer::PlayVoice looks its id up in the asset
    // registry. Every audio entry with a file counts, music and effects included.
    known.voices.insert(entry.address);
  }
  return known;
}

// The scene's objects with prefabs expanded, their ids added to `refs`; none when the
// scene does not load.
std::optional<std::vector<engine::ResolvedObject>> CollectScene(engine::World& world,
                                                                const std::string& path,
                                                                ContentReferences& refs,
                                                                ContentFindings& found,
                                                                bool reportLoadErrors) {
  auto text = world.Service<engine::ContentLocator>().ReadText(path);
  if (!text) {
    if (reportLoadErrors) found.problems.push_back(text.ErrorMessage());
    return std::nullopt;
  }
  auto document = engine::SceneFile::Load(text.Value(), path, engine::ContentContext::Of(world));
  if (!document) {
    if (reportLoadErrors) found.problems.push_back(document.ErrorMessage());
    return std::nullopt;
  }
  std::vector<engine::ResolvedObject> roots = engine::ResolveObjects(document.Value());
  // The scene's path goes along with its ids, so a finding can be traced to where the id is used.
  for (const auto& root : roots) CollectObjectIds(root, path, "", refs);
  return roots;
}

}  // namespace

// The order matters: known ids first, then all collecting passes, then the comparison. A new
// source of references has to add to refs before CheckNamedIds runs.
ContentFindings AuditContent(engine::World& world, const ContentAuditOptions& options) {
  ContentFindings found;
  found.problems = engine::CheckContent(world, options.scenesManifest, options.assetsManifest);
  const KnownIds known = ReadKnownIds(world, found);

  ContentReferences refs;
  auto& scenes = world.Service<engine::SceneManager>();
  std::vector<engine::BuildEntry> buildList;
  for (int i = 0; i < scenes.SceneCountInBuildSettings(); ++i) {
    // Kept for the numbering check at the end, which needs the whole list, including scenes that
    // fail to load.
    buildList.push_back(*scenes.GetBuildEntry(i));
    // Their load errors are among CheckContent's already.
    if (auto roots = CollectScene(world, buildList.back().path, refs, found, false)) {
      for (auto& p : CheckStageGameMode(buildList.back(), *roots)) {
        found.problems.push_back(std::move(p));
      }
    }
  }
  // Here load errors are reported, as these scenes come from the options and not from the build
  // list.
  for (const auto& path : options.extraScenes) CollectScene(world, path, refs, found, true);

  auto& assets = world.Service<engine::AssetRegistry>();
  const auto& content = world.Service<engine::ContentLocator>();
  // Covers prefabs and timelines that no scene uses. One that cannot be loaded or parsed is passed
  // over in this loop without adding a problem.
  for (const auto& entry : assets.Entries()) {
    if (entry.type == "prefab") {
      if (auto prefab = assets.LoadNow<engine::Prefab>(entry.address)) {
        CollectObjectIds(engine::ResolveObject(prefab.Value()->Root()), entry.path, "", refs);
      }
    } else if (entry.type == "timeline") {
      auto text = content.ReadText(entry.path);
      if (!text) continue;
      auto timeline = engine::SceneFile::ParseJson(text.Value(), entry.path);
      if (timeline) CollectTimelineIds(timeline.Value(), entry.path, refs);
    }
  }
  // Runs after the passes above because they fill refs.controllers; a controller named by a later
  // pass would not be read.
  for (const auto& path : refs.controllers) {
    auto text = content.ReadText(path);
    auto controller = text ? engine::SceneFile::ParseJson(text.Value(), path)
                           : engine::Result<nlohmann::json>(engine::Error{text.ErrorMessage()});
    if (!controller) {
      found.problems.push_back(controller.ErrorMessage());
      continue;
    }
    CollectControllerIds(controller.Value(), path, refs);
  }
  // Ids named by program code appear in no content file, so they are added separately, and only on
  // request.
  if (options.programIds) {
    for (auto& id : ProgramNamedIds()) refs.ids.push_back(std::move(id));
  }

  found.Add(CheckNamedIds(refs.ids, known));
  found.Add(CheckStageNumbering(buildList, options.scenesManifest));
  return found;
}

}  // namespace game
