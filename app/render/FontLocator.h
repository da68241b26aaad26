#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace app {

// Where the Japanese font is looked for, in order: $RAILBOOK_FONT when set, then the
// font the bootstrap installs (fonts-ipafont-gothic) and the system's Japanese gothic
// alternative.
std::vector<std::string> JapaneseFontCandidates();

// The first candidate that is a readable file, or an error listing where it looked.
engine::Result<std::string> FindJapaneseFont();

}  // namespace app
