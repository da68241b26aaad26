/*
 * Returns the controller stored under a path, or loads it through the world's ContentLocator and
 * stores it.
 */
#include "engine/animation/AnimatorControllerLibrary.h"

#include "engine/assets/ContentLocator.h"

namespace engine {

Result<std::shared_ptr<const AnimatorController>> AnimatorControllerLibrary::Load(
    const std::string& path) {
  if (auto it = loaded_.find(path); it != loaded_.end()) return it->second;
  auto loaded = AnimatorController::Load(world_.Service<ContentLocator>(), path);
  // A failure is not stored, so the next call reads the file again.
  if (loaded) loaded_.emplace(path, loaded.Value());
  return loaded;
}

}  // namespace engine
