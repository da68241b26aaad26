#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/devtools/ContentFindings.h"

namespace game {

struct ContentAuditOptions {
  std::string scenesManifest = "scenes.json";
  std::string assetsManifest = "assets.json";
  // Scene files outside the build list read too (test scenes), by content path.
  std::vector<std::string> extraScenes;
  // The ids the game's code names (off for content that is not the game's).
  bool programIds = true;
};

// Reads the content as the game would and checks what it names: every scene of the
// build list, every prefab and timeline of the asset list and the animator controllers
// they use load; every text id they (and the code) name is in the text table, every
// music and sound effect is a clip of the sound player, every voice an audio asset
// whose file is there; the stage scenes are numbered as the game relies on and run the
// game mode their kind word names. Voices
// not recorded yet are warnings, stages not made yet notes. The world's content locator must point
// at the content and the game's components be registered; the manifests are added to it.
ContentFindings AuditContent(engine::World& world, const ContentAuditOptions& options = {});

}  // namespace game
