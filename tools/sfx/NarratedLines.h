#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace sfx {

// A line the game speaks with the voice clip of its id.
struct NarratedLine {
  std::string id;
  std::string text;  // Japanese, may carry ruby markup
};

// Every voiced line of the content under `root`, sorted by id: the text ids a game mode
// narrates ("textIds"), the ids of `PlayVoice` components and the voices of timeline
// clips, in the scenes of the build list and the prefabs and timelines they name. A line
// speaks its text-table text; a timeline voice that is not a text id speaks its clip's
// text.
engine::Result<std::vector<NarratedLine>> FindNarratedLines(const std::filesystem::path& root);

}  // namespace sfx
