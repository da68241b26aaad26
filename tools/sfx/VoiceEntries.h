#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace sfx {

// The assets.json entry of a clip: {"address": ID, "type": "audio", "path":
// "sound/ID.wav", "labels": [LABEL]}.
std::string AudioEntry(const std::string& id, const std::string& label);

// `manifest` (the text of assets.json) with a voice entry for each of `ids` added after
// its last voice entry, one line each in that line's indent, so a new narrated line's
// voice is found by the game and the rest of the shared file stays as it is. A manifest
// without a voice entry to follow is an error.
engine::Result<std::string> WithVoiceEntries(std::string manifest,
                                             const std::vector<std::string>& ids);

}  // namespace sfx
