#pragma once

#include "engine/assets/Asset.h"

namespace engine {

// A sprite drawn from an image file, located by Path(); the renderer loads its pixels.
class SpriteAsset : public Asset {
 public:
  using Asset::Asset;
};

}  // namespace engine
