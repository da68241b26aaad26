#pragma once

#include <string>
#include <vector>

#include "engine/scene/BuildEntry.h"
#include "engine/scene/ResolvedObject.h"
#include "game/devtools/ContentFindings.h"

namespace game {

// The stage scenes of a build list against the game's numbering: six-digit numbers and
// a kind word ("Story" or "Puzzle"), the story's stages following each other in
// ascending order without gaps, each story opening with a story stage, and no stage
// beyond its story's last (story 0: 0-7, story 1: 100-108, stories 2-9: x00-x11).
// Stages not made yet are notes; `manifest` names the build list in messages.
ContentFindings CheckStageNumbering(const std::vector<engine::BuildEntry>& buildList,
                                    const std::string& manifest);

// A stage scene's game mode against its kind word: exactly one game mode component,
// `GameModeStory` or `GameModePrologue` in a story stage, `GameModePuzzle` in a puzzle.
// `roots` are the scene's objects with prefabs expanded; messages name `e`'s file.
std::vector<std::string> CheckStageGameMode(const engine::BuildEntry& e,
                                            const std::vector<engine::ResolvedObject>& roots);

// How many stages a story has.
int StageCountOfStory(int storyNo);

}  // namespace game
