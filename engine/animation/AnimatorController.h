#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationBinding.h"
#include "engine/animation/AnimatorLayer.h"
#include "engine/animation/AnimatorParameter.h"
#include "engine/core/Result.h"

namespace engine {

class ContentLocator;

// The states, transitions, parameters and clips an animator plays, read from a
// controller file (content/animation/*.controller.json, format in Parse below).
// Immutable once read and shared by every animator that uses it.
class AnimatorController {
 public:
  // Reads controller JSON. Any problem fails the whole file with one message naming
  // the file and the entry ("<file>: layer 'Base', state 'Idle', transitions[1]: ...").
  //
  // {"parameters": [{"name": "Speed", "type": "float|int|bool|trigger", "default": 0}],
  //  "layers": [{"name": "Base",
  //    "anyState": [<transition>],
  //    "states": [{"name": "Idle", "default": true, "length": 1, "loop": true, "speed": 1,
  //      "speedParameter": "Speed", "next": "Idle",
  //      "clip": {"additive": true, "tracks": [
  //        {"path": "0/1", "property": "localPosition.y", "keys": [[0, 0], [0.5, 0.1]]}]},
  //      "events": [{"time": 0.2, "function": "PlaySe", "string": "", "int": 0, "float": 0}],
  //      "transitions": [<transition>]}]}]}
  // <transition> = {"to": "State", "conditions": [{"parameter": "Open"},
  //   {"parameter": "State", "equals": 1}, {"parameter": "Speed", "greater": 0.1}]}
  //
  // A condition with only "parameter" waits for a trigger (consumed when taken) or a
  // true bool; "equals" takes an int or a bool, "notEquals" an int, "greater" / "less"
  // an int or a float. A non-looping state goes to `next` at its end: by default the
  // state "Idle" when the layer has one (and it is not the state itself); "" holds the
  // last pose. `length` defaults to the clip's last key time, or 1 s without a clip.
  static Result<std::shared_ptr<const AnimatorController>> Parse(std::string_view text,
                                                                 const std::string& file);
  static Result<std::shared_ptr<const AnimatorController>> Load(const ContentLocator& content,
                                                                const std::string& path);

  const std::string& File() const { return file_; }
  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  const std::vector<AnimatorLayer>& Layers() const { return layers_; }
  const std::vector<AnimationBinding>& Bindings() const { return bindings_; }

  int FindParameter(std::string_view name) const;

 private:
  friend class AnimatorControllerReader;

  std::string file_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorLayer> layers_;
  std::vector<AnimationBinding> bindings_;  // every channel some clip animates, once
};

}  // namespace engine
