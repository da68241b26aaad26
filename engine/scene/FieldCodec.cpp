/*
 * Does the JSON reading that the field codecs share: number lists, ranged integers, object
 * references, component lookup and the wording of error messages. A reader reports the problem
 * through the field context and hands failure back to its caller, so a false result should be
 * passed on without a second message. The typed codecs call these helpers, then convert the plain
 * floats, ints and pointers into their own type.
 */
#include "engine/scene/FieldCodec.h"

#include <cxxabi.h>
#include <cmath>
#include <cstdlib>

#include "engine/math/HexColor.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {
namespace field_detail {

std::string Describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string: {
      std::string text = value.get<std::string>();
      // Sizes are in bytes: a 50-byte string is shown as its first 37 bytes and three dots, 40 in
      // all.
      if (text.size() > 40) text = text.substr(0, 37) + "...";
      return "the string \"" + text + "\"";
    }
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "the number " + value.dump();
    case nlohmann::json::value_t::array:
      return "a list of " + std::to_string(value.size());
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return value.type_name();
  }
}

// Elements are stored as they are checked, so a bad third element leaves the first two already in
// out.
bool ReadNumbers(const nlohmann::json& value, float* out, size_t minCount, size_t maxCount,
                 const char* kind, FieldContext& ctx) {
  if (!value.is_array() || value.size() < minCount || value.size() > maxCount) {
    return ctx.Fail(std::string("expected ") + kind + ", got " + Describe(value));
  }
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) {
      return ctx.Fail(std::string("expected ") + kind + ", element " + std::to_string(i) + " is " +
                      Describe(value[i]));
    }
    out[i] = value[i].get<float>();
  }
  return true;
}

bool ReadInts(const nlohmann::json& value, int* out, size_t count, const char* kind,
              FieldContext& ctx) {
  if (!value.is_array() || value.size() != count) {
    return ctx.Fail(std::string("expected ") + kind + ", got " + Describe(value));
  }
  for (size_t i = 0; i < count; ++i) {
    std::int64_t v = 0;
    const auto& e = value[i];
    // Whole floats such as 3.0 count as integers. 3.5 is refused here rather than in ReadInt64, so
    // that the message can name the element.
    const bool integral = e.is_number_integer() ||
                          (e.is_number_float() && std::floor(e.get<double>()) == e.get<double>());
    if (!integral) {
      return ctx.Fail(std::string("expected ") + kind + ", element " + std::to_string(i) + " is " +
                      Describe(e));
    }
    if (!ReadInt64(e, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v, ctx)) {
      return false;
    }
    out[i] = static_cast<int>(v);
  }
  return true;
}

bool ReadInt64(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out,
               FieldContext& ctx) {
  const std::string range = " (" + std::to_string(min) + " to " + std::to_string(max) + ")";
  // Unsigned must be tested first, because is_number_integer is also true for unsigned values.
  // Read as signed, 18446744073709551615 would turn into -1 and pass as a small number.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(max)) {
      return ctx.Fail(value.dump() + " is out of range" + range);
    }
    out = static_cast<std::int64_t>(u);
  } else if (value.is_number_integer()) {
    out = value.get<std::int64_t>();
  } else if (value.is_number_float()) {
    // A number written with an exponent is a float in JSON even when whole: 1e2 read for an 8-bit
    // signed field arrives here and gives 100, while 3e2 fails the range test.
    const double d = value.get<double>();
    if (std::floor(d) != d) return ctx.Fail("expected an integer, got " + Describe(value));
    if (d < static_cast<double>(min) || d > static_cast<double>(max)) {
      return ctx.Fail(value.dump() + " is out of range" + range);
    }
    out = static_cast<std::int64_t>(d);
    return true;
  } else {
    return ctx.Fail("expected an integer, got " + Describe(value));
  }
  // Catches what the two integer branches let through, such as -129 for a minimum of -128.
  if (out < min || out > max) return ctx.Fail(value.dump() + " is out of range" + range);
  return true;
}

// Returns true with a null object only for JSON null. A path that finds nothing returns false, so
// callers can take a null object after success to mean "no reference".
bool ReadRef(const nlohmann::json& value, GameObject*& object, std::string& component,
             FieldContext& ctx) {
  object = nullptr;
  component.clear();
  if (value.is_null()) return true;
  if (!value.is_object() || !value.contains("ref")) {
    return ctx.Fail("expected a reference {\"ref\": \"Root/Child\"}, got " + Describe(value));
  }
  // Unknown keys are refused so that a misspelt "component" is reported instead of quietly
  // selecting the default lookup.
  for (const auto& [key, v] : value.items()) {
    if (key != "ref" && key != "component") {
      return ctx.Fail("unknown key '" + key + "' in a reference (known: ref, component)");
    }
  }
  const auto& ref = value["ref"];
  if (!ref.is_string()) return ctx.Fail("\"ref\" must be a path string, got " + Describe(ref));
  if (value.contains("component")) {
    const auto& c = value["component"];
    // An empty name is an error because an empty string is how callers are told that no component
    // was given.
    if (!c.is_string() || c.get_ref<const std::string&>().empty()) {
      return ctx.Fail("\"component\" must be a component type name, got " + Describe(c));
    }
    component = c.get<std::string>();
  }
  object = ctx.FindObject(ref.get<std::string>());
  return object != nullptr;
}

// Repeats the path for error messages; it gives an empty string when the value is not a reference
// with a string path.
std::string ObjectPathOf(const nlohmann::json& value) {
  if (value.is_object() && value.contains("ref") && value["ref"].is_string()) {
    return value["ref"].get<std::string>();
  }
  return {};
}

Component* FindComponentByName(GameObject& object, const std::string& component,
                               const std::string& path, FieldContext& ctx) {
  auto type = ctx.Components().Find(component);
  if (!type) {
    ctx.Fail("unknown component type '" + component + "'");
    return nullptr;
  }
  // The match is on the exact type, so a subclass of the named type does not count. Dead
  // components are skipped, and the first live match wins.
  for (const auto& c : object.Components()) {
    if (!c->IsDead() && type->IsInstance(*c)) return c.get();
  }
  ctx.Fail("object '" + path + "' has no component '" + component + "'");
  return nullptr;
}

std::string CppName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // The text is copied before the buffer is freed. If demangling fails, the raw type name stands
  // in.
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);  // NOLINT(cppcoreguidelines-no-malloc): the demangler's contract
  return name;
}

std::string ComponentName(const std::type_info& type, FieldContext& ctx) {
  // The registered name is preferred because it is the one the author of a scene file can write.
  if (auto info = ctx.Components().FindByType(std::type_index(type))) return info->Name();
  return CppName(type);
}

}  // namespace field_detail

bool FieldCodec<Color>::Read(const nlohmann::json& v, Color& out, FieldContext& ctx) const {
  if (v.is_string()) {
    if (auto parsed = ParseHexColor(v.get_ref<const std::string&>())) {
      out = *parsed;
      return true;
    }
    return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " +
                    field_detail::Describe(v));
  }
  // Alpha starts at 1 and ReadNumbers leaves it alone when only three numbers are given, so [1,
  // 0.5, 0] becomes the opaque colour (1, 0.5, 0, 1).
  float f[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!field_detail::ReadNumbers(v, f, 3, 4, "a colour [r, g, b] or [r, g, b, a]", ctx)) {
    return false;
  }
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

}  // namespace engine
