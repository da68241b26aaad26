/*
 * Checks content by loading it and gathering the error messages, carrying on past each bad file so
 * that one run reports them all. Prefabs and timelines are loaded through the asset registry
 * first, then each scene of the build list is read and parsed against the world's registries.
 */
#include "engine/scene/ContentCheck.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"

namespace engine {

std::vector<std::string> CheckContent(World& world, const std::string& scenesManifest,
                                      const std::string& assetsManifest) {
  std::vector<std::string> problems;
  auto& assets = world.Service<AssetRegistry>();
  // A failed manifest is noted but does not end the check: whatever entries the registry holds are
  // still tried.
  if (Status ok = assets.LoadManifest(assetsManifest); !ok) problems.push_back(ok.ErrorMessage());
  for (const auto& entry : assets.Entries()) {
    if (entry.type != "prefab" && entry.type != "timeline") continue;
    if (auto loaded = assets.LoadNow(entry.address); !loaded) {
      problems.push_back(loaded.ErrorMessage());
    }
  }

  auto& scenes = world.Service<SceneManager>();
  // Without a build list there are no scenes to walk, so this failure returns early with the asset
  // problems found so far.
  if (Status ok = scenes.LoadBuildList(scenesManifest); !ok) {
    problems.push_back(ok.ErrorMessage());
    return problems;
  }
  const auto& content = world.Service<ContentLocator>();
  for (int i = 0; i < scenes.SceneCountInBuildSettings(); ++i) {
    const BuildEntry& entry = *scenes.GetBuildEntry(i);
    auto text = content.ReadText(entry.path);
    if (!text) {
      problems.push_back(text.ErrorMessage());
      continue;
    }
    if (auto document = SceneFile::Load(text.Value(), entry.path, ContentContext::Of(world));
        !document) {
      problems.push_back(document.ErrorMessage());
    }
  }
  return problems;
}

}  // namespace engine
