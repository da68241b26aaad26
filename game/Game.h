#pragma once

namespace game {

// The game's version as shown in the title screen and written into logs.
inline constexpr const char* kVersion = "0.1.0";

const char* Version();

}  // namespace game
