#pragma once

#include <string>
#include <vector>

namespace engine {

// One line of the asset registry: where an addressable asset lives and what it is.
struct AssetEntry {
  std::string address;              // the key it is loaded by ("EffectHeart")
  std::string type;                 // "prefab", "text", "audio", "texture", "sprite", ...
  std::string path;                 // content path of its file
  std::vector<std::string> labels;  // groups loaded together ("Effect")
  std::string name;                 // the asset's own name; the file stem unless given

  bool HasLabel(const std::string& label) const {
    for (const auto& l : labels) {
      if (l == label) return true;
    }
    return false;
  }
};

}  // namespace engine
