#pragma once

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/ResolvedObject.h"
#include "game/devtools/ContentFindings.h"

namespace game {

// What an id names: a text of the table, a music or sound-effect clip of the sound
// player, a voice clip (an audio asset), or the voice of a narrated line, whose id is
// the line's text id and which may be missing (the line is then read in silence).
enum class IdKind { Text, Bgm, Se, Voice, LineVoice };

struct NamedId {
  IdKind kind;
  std::string id;
  std::string file;
  std::string where;  // "object 'A/B', component 'T', field 'f'"
};

// The ids content names, and the animator controllers it names (read separately).
struct ContentReferences {
  std::vector<NamedId> ids;
  std::set<std::string> controllers;
};

// The ids an object of a scene or prefab file and its children name: text-id ruby
// texts, speech balloons, narrated `textIds`, `bgm`, sound-effect buttons, voices.
void CollectObjectIds(const engine::ResolvedObject& object, const std::string& file,
                      const std::string& parentPath, ContentReferences& out);
// Those the clips of a timeline file name.
void CollectTimelineIds(const nlohmann::json& timeline, const std::string& file,
                        ContentReferences& out);
// The sound effects the animation events of a controller file play.
void CollectControllerIds(const nlohmann::json& controller, const std::string& file,
                          ContentReferences& out);
// The ids the program's code names itself.
std::vector<NamedId> ProgramNamedIds();

// What the content has to offer.
struct KnownIds {
  std::string textFile;  // the text table's content path, for messages
  std::set<std::string> texts;
  std::set<std::string> bgms;
  std::set<std::string> ses;
  std::set<std::string> voices;
};

// One problem per id that names nothing; a voice that is not there is a warning (the
// game reads on in silence), narrated lines without one a warning per file.
ContentFindings CheckNamedIds(const std::vector<NamedId>& ids, const KnownIds& known);

}  // namespace game
