#pragma once

#include "engine/assets/Asset.h"

namespace engine {

// An image file, located by Path(); the renderer loads its pixels.
class TextureAsset : public Asset {
 public:
  using Asset::Asset;
};

}  // namespace engine
