#pragma once

#include "engine/assets/Asset.h"

namespace engine {

// A sound or voice clip. For now the file is only located (Path()); the audio backend
// decodes it when it plays.
class AudioClipAsset : public Asset {
 public:
  using Asset::Asset;
};

}  // namespace engine
