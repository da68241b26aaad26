#pragma once

#include <string>

#include "engine/assets/Asset.h"

namespace engine {

// A text file ("TextData", the JSON text table).
class TextAsset : public Asset {
 public:
  TextAsset(AssetEntry entry, std::string text) : Asset(std::move(entry)), text_(std::move(text)) {}

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace engine
