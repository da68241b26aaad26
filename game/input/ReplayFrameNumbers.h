#pragma once

#include <cstdint>
#include <vector>

#include "game/input/ReplayFormat.h"

namespace game {

// The recorder's frame counter is 16 bits. Frame messages only ever go forward, so a
// number that does not is read as the counter having wrapped round: these are the frame
// numbers of the recording's messages as the replay counts them, 1 for the first tick.
// An empty message keeps the previous number.
std::vector<std::int64_t> UnwrapFrameNumbers(const ReplayRecording& recording);

}  // namespace game
