/*
 * Turns one JSON entry into a call bound to a live component, and later runs it. Read works in a
 * fixed order: the method name, the object and component, the declared method, then the argument,
 * because the kind to read comes from the method that was found. Each failing step reports through
 * the field context and yields nothing, so a SceneCall that Read returns has its target, function
 * and argument set together. Invoke then needs no JSON, only the stored values.
 */
#include "engine/scene/SceneCall.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

// The phrases complete the sentence "the method takes ..." that ReadArgument builds, so a new kind
// needs wording that fits there.
const char* ArgumentKindName(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::None:
      return "no argument";
    case ArgumentKind::Int:
      return "an integer";
    case ArgumentKind::Float:
      return "a number";
    case ArgumentKind::Bool:
      return "true or false";
    case ArgumentKind::String:
      return "a string";
  }
  return "no argument";
}

ArgumentKind KindOf(const MethodArgument& argument) {
  return std::visit(
      [](const auto& value) {
        using V = std::decay_t<decltype(value)>;
        // An argument that holds nothing is a monostate, which is handled here rather than through
        // ArgumentKindFor.
        if constexpr (std::is_same_v<V, std::monostate>) {
          return ArgumentKind::None;
        } else {
          return ArgumentKindFor<V>();
        }
      },
      argument);
}

namespace {

// The argument of `kind` in `value`; reads as strictly as a field of that type.
bool ReadArgument(const nlohmann::json* value, ArgumentKind kind, MethodArgument& out,
                  FieldContext& ctx) {
  const std::string expected = std::string("the method takes ") + ArgumentKindName(kind);
  if (kind == ArgumentKind::None) {
    // For a method without an argument only a missing key passes; an explicit null is still a
    // value and is reported.
    if (value == nullptr) return true;
    return ctx.Fail(expected + ", got " + field_detail::Describe(*value));
  }
  if (value == nullptr) return ctx.Fail(expected + " (\"argument\")");
  switch (kind) {
    case ArgumentKind::Int: {
      std::int64_t i = 0;
      if (!value->is_number()) {
        return ctx.Fail(expected + ", got " + field_detail::Describe(*value));
      }
      // The limits of int are passed as the allowed range, so the narrowing cast below cannot
      // change the value.
      if (!field_detail::ReadInt64(*value, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max(), i, ctx)) {
        return false;
      }
      out = static_cast<int>(i);
      return true;
    }
    case ArgumentKind::Float:
      if (!value->is_number()) break;
      out = value->get<float>();
      return true;
    case ArgumentKind::Bool:
      if (!value->is_boolean()) break;
      out = value->get<bool>();
      return true;
    case ArgumentKind::String:
      if (!value->is_string()) break;
      out = value->get<std::string>();
      return true;
    case ArgumentKind::None:
      break;
  }
  // Reached when a case breaks on a JSON value of the wrong type, so those cases share one
  // message.
  return ctx.Fail(expected + ", got " + field_detail::Describe(*value));
}

}  // namespace

std::optional<SceneCall> SceneCall::Read(const nlohmann::json& entry, FieldContext& ctx) {
  if (!entry.is_object() || !entry.contains("method") || !entry["method"].is_string()) {
    ctx.Fail("a call needs \"ref\", \"component\" and a \"method\" name");
    return std::nullopt;
  }
  const std::string method = entry["method"].get<std::string>();
  // The reference is read from a copy without the two keys that belong to the call, which leaves
  // the entry itself intact for the argument lookup below.
  nlohmann::json reference = entry;
  reference.erase("method");
  reference.erase("argument");
  GameObject* object = nullptr;
  std::string component;
  if (!field_detail::ReadRef(reference, object, component, ctx)) return std::nullopt;
  // A reference can be read successfully and still name no object or no component; a call needs
  // both.
  if (object == nullptr || component.empty()) {
    ctx.Fail("a call names its object (\"ref\") and its \"component\"");
    return std::nullopt;
  }
  const std::string path = field_detail::ObjectPathOf(reference);
  Component* target = field_detail::FindComponentByName(*object, component, path, ctx);
  if (target == nullptr) return std::nullopt;
  // Find is dereferenced directly, so this must stay after the lookup that matched the same
  // component name on the object.
  const MethodInfo* info = ctx.Components().Find(component)->FindMethod(method);
  if (info == nullptr) {
    ctx.Fail("component '" + component + "' has no method '" + method +
             "' that scene data may call");
    return std::nullopt;
  }
  SceneCall call;
  const auto argument = entry.find("argument");
  if (!ReadArgument(argument == entry.end() ? nullptr : &*argument, info->argument, call.argument_,
                    ctx)) {
    return std::nullopt;
  }
  call.target_ = Ref<Component>(target);
  call.call_ = info->call;
  return call;
}

void SceneCall::Invoke() const {
  // The reference is resolved anew on each call, because the component may have been destroyed
  // since Read.
  if (Component* target = target_.Get()) call_(*target, argument_);
}

}  // namespace engine
