#pragma once

namespace app {

// The most frames any headless run plays, whichever verb or script asks: about 93 hours
// at the game's 30 frames per second.
inline constexpr int kMaxRunFrames = 10'000'000;

}  // namespace app
