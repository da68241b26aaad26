#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Result.h"
#include "engine/core/World.h"

namespace engine {

// The controller files a world has read, by content path: every animator placed with
// the same file shares one controller, read once.
class AnimatorControllerLibrary : public WorldService {
 public:
  explicit AnimatorControllerLibrary(World& world) : world_(world) {}

  Result<std::shared_ptr<const AnimatorController>> Load(const std::string& path);

 private:
  World& world_;
  std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> loaded_;
};

}  // namespace engine
