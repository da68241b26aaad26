#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Starts the game headless on each scene (a build-list name or a content path), as the
// program would, in a fresh world with a scratch data directory, and runs it for
// `frames` frames (the loads it asks for included). A window scene ("StageUI...",
// "TitleUI_...", "MainMenuUI_...") opens over its main scene, as in the game. Every error line of
// the log meanwhile is a problem "SCENE: error: ...", and so is a scene that does not boot or load.
std::vector<std::string> RunScenesHeadless(const std::filesystem::path& contentDir,
                                           const std::vector<std::string>& scenes, int frames);

}  // namespace app
