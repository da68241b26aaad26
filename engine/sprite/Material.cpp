/*
 * Keeps float parameters by name; the map's transparent comparison lets lookups take a string_view
 * without building a string.
 */
#include "engine/sprite/Material.h"

namespace engine {

bool Material::HasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

float Material::GetFloat(std::string_view name) const {
  const auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
  const auto it = floats_.find(name);
  if (it != floats_.end()) {
    it->second = value;
  } else {
    // Just a new name needs its own std::string.
    floats_.emplace(std::string(name), value);
  }
}

}  // namespace engine
