#pragma once

#include "engine/core/Result.h"
#include "engine/core/World.h"

namespace app {

// Development builds (without NDEBUG) show the frame rate over every scene and open the
// debug scene with F12. Release builds reach the scene only through --scene Develop; no
// scene of the game leads there.
#ifdef NDEBUG
inline constexpr bool kDevelopBuild = false;
#else
inline constexpr bool kDevelopBuild = true;
#endif
inline constexpr const char* kDevelopScene = "Develop";

// The frame-rate readout, on an object that survives scene changes.
void ShowFrameRate();
// Loads the debug scene in place of every scene; an error when the build list has none.
engine::Status OpenDevelopScene(engine::World& world);

}  // namespace app
