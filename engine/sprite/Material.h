#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// How one renderer is shaded: the shader the backends pick by name, and the named float
// parameters that shader reads and the game's scripts read and write ("_StartTime").
class Material {
 public:
  std::string shader;

  bool HasFloat(std::string_view name) const;
  // 0 for a parameter that was never set.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }

 private:
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace engine
