#pragma once

#include <string>

#include "engine/core/Result.h"
#include "game/input/ReplayFormat.h"

namespace game {

// What `railbook replay info` prints: the easy flag, the number of frame messages,
// samples per finger, the first and last frame.
std::string DescribeRecording(const ReplayRecording& recording);

// What `railbook replay export` prints: every sample as JSON.
std::string ExportRecordingJson(const ReplayRecording& recording);

}  // namespace game
