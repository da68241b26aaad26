#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Result.h"

namespace engine {

// Turns the JSON of a controller file into an AnimatorController, checking every
// name and value; the first problem is the one reported.
class AnimatorControllerReader {
 public:
  explicit AnimatorControllerReader(std::string file);

  Result<std::shared_ptr<const AnimatorController>> Read(const nlohmann::json& root);

 private:
  bool ReadParameters(const nlohmann::json& list);
  bool ReadLayer(const nlohmann::json& j, size_t index);
  bool ReadState(const nlohmann::json& j, AnimatorState& state);
  bool ReadClip(const nlohmann::json& j, AnimatorState& state);
  bool ReadEvents(const nlohmann::json& list, AnimatorState& state);
  bool ReadTransitions(const nlohmann::json& list, const char* key, const AnimatorLayer& layer,
                       std::vector<AnimatorTransition>& out);
  bool ReadCondition(const nlohmann::json& j, AnimatorCondition& out);
  int BindingFor(const std::string& path, std::vector<int> childPath, AnimatedProperty property);

  bool Keys(const nlohmann::json& j, std::initializer_list<const char*> known);
  // Records the first error, with the entry being read, and returns false.
  bool Fail(const std::string& message);

  // Where the reader is, outermost first: "layer 'Base'", "state 'Idle'", "tracks[0]".
  class Scope {
   public:
    Scope(AnimatorControllerReader& reader, std::string entry) : reader_(reader) {
      reader_.where_.push_back(std::move(entry));
    }
    ~Scope() { reader_.where_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    AnimatorControllerReader& reader_;
  };

  std::string file_;
  std::shared_ptr<AnimatorController> controller_;
  std::vector<std::string> where_;
  std::string error_;
};

}  // namespace engine
