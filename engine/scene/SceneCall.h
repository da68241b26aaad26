#pragma once

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/MethodArgument.h"

namespace engine {

class FieldContext;

// One call of a named method on one component, as scene data writes it (a button's
// click list, a timeline's event clips):
//
//   {"ref": "GameMode", "component": "GameModePrologue", "method": "WaitMainCharacterMove",
//    "argument": 4.5}
//
// Only methods the component type declares (ComponentType::Method) can be named, and
// the argument must be of the kind the method takes; a method without one takes none.
class SceneCall {
 public:
  // The call an entry describes, resolved among the file's objects; nothing (after
  // ctx.Fail) when the entry is malformed or names what is not there.
  static std::optional<SceneCall> Read(const nlohmann::json& entry, FieldContext& ctx);

  // Calls the method; does nothing once the target is gone.
  void Invoke() const;
  Component* Target() const { return target_.Get(); }
  const MethodArgument& Argument() const { return argument_; }

 private:
  Ref<Component> target_;
  std::function<void(Component&, const MethodArgument&)> call_;
  MethodArgument argument_;
};

}  // namespace engine
