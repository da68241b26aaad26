#pragma once

#include <string>
#include <type_traits>
#include <variant>

namespace engine {

// What a method called from scene data takes: nothing, or one int, float, bool or string.
enum class ArgumentKind { None, Int, Float, Bool, String };
using MethodArgument = std::variant<std::monostate, int, float, bool, std::string>;

// "no argument", "an integer", ... for messages.
const char* ArgumentKindName(ArgumentKind kind);
ArgumentKind KindOf(const MethodArgument& argument);

template <class V>
constexpr bool kIsArgumentType = std::is_same_v<V, int> || std::is_same_v<V, float> ||
                                 std::is_same_v<V, bool> || std::is_same_v<V, std::string>;

template <class V>
requires kIsArgumentType<V>
constexpr ArgumentKind ArgumentKindFor() {
  if constexpr (std::is_same_v<V, int>) return ArgumentKind::Int;
  if constexpr (std::is_same_v<V, float>) return ArgumentKind::Float;
  if constexpr (std::is_same_v<V, bool>) return ArgumentKind::Bool;
  return ArgumentKind::String;
}

}  // namespace engine
