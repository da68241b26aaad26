/*
 * Chooses at compile time how a field's C++ type is read from JSON, with one specialisation for
 * each supported kind of value; a type without one does not compile. ComponentType stores a codec
 * inside each field's reader, uses Kind() as the description and calls Read when a file sets the
 * field. Read reports a problem through the context and returns false, and in each codec here it
 * writes out only on success. The field_detail helpers do not promise that, which is why codecs
 * read into locals first.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "engine/scene/FieldContext.h"

namespace engine {

// Enumerators by the names scene files use for them.
template <class E>
using EnumNames = std::vector<std::pair<std::string, E>>;

namespace field_detail {

// "a string", "the number 3", ... for messages.
std::string Describe(const nlohmann::json& value);
// out needs room for maxCount floats. When fewer are given the rest keep the caller's values, so
// preset them if minCount is below maxCount.
bool ReadNumbers(const nlohmann::json& value, float* out, size_t minCount, size_t maxCount,
                 const char* kind, FieldContext& ctx);
// Reads exactly count whole numbers that fit an int; out may be partly written on failure.
bool ReadInts(const nlohmann::json& value, int* out, size_t count, const char* kind,
              FieldContext& ctx);
// Both bounds are inclusive, and max must not be negative because it is compared as unsigned.
// Whole floats are accepted. out may hold the rejected value after a failure.
bool ReadInt64(const nlohmann::json& value, std::int64_t min, std::int64_t max, std::int64_t& out,
               FieldContext& ctx);
// {"ref": "Root/Child", "component": "Train"}: the object, and the component type name
// (empty when not given). Null when the value is JSON null.
bool ReadRef(const nlohmann::json& value, GameObject*& object, std::string& component,
             FieldContext& ctx);
// The component of the registered type `component` on `object`, else null after Fail.
Component* FindComponentByName(GameObject& object, const std::string& component,
                               const std::string& path, FieldContext& ctx);
// The registered name of a C++ component type, else its C++ name.
std::string ComponentName(const std::type_info& type, FieldContext& ctx);
// The "ref" path of a reference, for messages, or empty if the value has none.
std::string ObjectPathOf(const nlohmann::json& value);
// The C++ name of a type, for messages.
std::string CppName(const std::type_info& type);

}  // namespace field_detail

// How a value of type V is read from JSON. Each kind reads strictly: a wrong JSON type,
// a value out of range or an unknown name is an error, never a silent default.
template <class V>
struct FieldCodec;

// Only JSON true and false are accepted; 0, 1 and "true" are errors.
template <>
struct FieldCodec<bool> {
  static std::string Kind() { return "bool"; }
  bool Read(const nlohmann::json& v, bool& out, FieldContext& ctx) const {
    if (!v.is_boolean())
      return ctx.Fail("expected true or false, got " + field_detail::Describe(v));
    out = v.get<bool>();
    return true;
  }
};

// Covers the integer types of every width, signed or not; bool is integral too but has its own
// codec above. Character types also match and are read as numbers.
template <class V>
requires(std::is_integral_v<V> && !std::is_same_v<V, bool>) struct FieldCodec<V> {
  static std::string Kind() { return "integer"; }
  bool Read(const nlohmann::json& v, V& out, FieldContext& ctx) const {
    std::int64_t value = 0;
    constexpr auto kMin = static_cast<std::int64_t>(std::numeric_limits<V>::min());
    // Values travel through a signed 64-bit integer, so the upper limit is capped there. An 8-bit
    // signed V gets 127, while an unsigned 64-bit V gets 9223372036854775807 instead of its own
    // larger maximum.
    constexpr auto kMax = std::numeric_limits<V>::max() > std::numeric_limits<std::int64_t>::max()
                              ? std::numeric_limits<std::int64_t>::max()
                              : static_cast<std::int64_t>(std::numeric_limits<V>::max());
    if (!field_detail::ReadInt64(v, kMin, kMax, value, ctx)) return false;
    // The range check has already passed, so this cast does not change the value.
    out = static_cast<V>(value);
    return true;
  }
};

// Integers are accepted as well as floats, so a file may write 3 for 3.0.
template <class V>
requires std::is_floating_point_v<V>
struct FieldCodec<V> {
  static std::string Kind() { return "number"; }
  bool Read(const nlohmann::json& v, V& out, FieldContext& ctx) const {
    if (!v.is_number()) return ctx.Fail("expected a number, got " + field_detail::Describe(v));
    out = v.get<V>();
    return true;
  }
};

// Numbers are not turned into text, and an empty string is a valid value.
template <>
struct FieldCodec<std::string> {
  static std::string Kind() { return "string"; }
  bool Read(const nlohmann::json& v, std::string& out, FieldContext& ctx) const {
    if (!v.is_string()) return ctx.Fail("expected a string, got " + field_detail::Describe(v));
    out = v.get<std::string>();
    return true;
  }
};

template <>
struct FieldCodec<Vector2> {
  static std::string Kind() { return "Vector2 [x, y]"; }
  bool Read(const nlohmann::json& v, Vector2& out, FieldContext& ctx) const {
    // Left unset on purpose of the count: with both limits at 2, ReadNumbers fills both elements
    // whenever it returns true. The vector codecs below rely on the same rule.
    float f[2];
    if (!field_detail::ReadNumbers(v, f, 2, 2, "a Vector2 [x, y]", ctx)) return false;
    out = {f[0], f[1]};
    return true;
  }
};

template <>
struct FieldCodec<Vector3> {
  static std::string Kind() { return "Vector3 [x, y, z]"; }
  bool Read(const nlohmann::json& v, Vector3& out, FieldContext& ctx) const {
    float f[3];
    if (!field_detail::ReadNumbers(v, f, 3, 3, "a Vector3 [x, y, z]", ctx)) return false;
    out = {f[0], f[1], f[2]};
    return true;
  }
};

template <>
struct FieldCodec<Vector4> {
  static std::string Kind() { return "Vector4 [x, y, z, w]"; }
  bool Read(const nlohmann::json& v, Vector4& out, FieldContext& ctx) const {
    float f[4];
    if (!field_detail::ReadNumbers(v, f, 4, 4, "a Vector4 [x, y, z, w]", ctx)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
  }
};

// Components must be whole and fit an int: [2.0, 3] reads as (2, 3), while [2.5, 3] fails and
// names element 0.
template <>
struct FieldCodec<Vector2Int> {
  static std::string Kind() { return "Vector2Int [x, y]"; }
  bool Read(const nlohmann::json& v, Vector2Int& out, FieldContext& ctx) const {
    int i[2];
    if (!field_detail::ReadInts(v, i, 2, "a Vector2Int [x, y] of integers", ctx)) return false;
    out = {i[0], i[1]};
    return true;
  }
};

template <>
struct FieldCodec<Vector3Int> {
  static std::string Kind() { return "Vector3Int [x, y, z]"; }
  bool Read(const nlohmann::json& v, Vector3Int& out, FieldContext& ctx) const {
    int i[3];
    if (!field_detail::ReadInts(v, i, 3, "a Vector3Int [x, y, z] of integers", ctx)) return false;
    out = {i[0], i[1], i[2]};
    return true;
  }
};

template <>
struct FieldCodec<Rect> {
  static std::string Kind() { return "Rect [x, y, width, height]"; }
  // Exactly four numbers are needed, in the order of Kind(); the two sizes are taken as given,
  // with no check on their sign.
  bool Read(const nlohmann::json& v, Rect& out, FieldContext& ctx) const {
    float f[4];
    if (!field_detail::ReadNumbers(v, f, 4, 4, "a Rect [x, y, width, height]", ctx)) return false;
    out = Rect{f[0], f[1], f[2], f[3]};
    return true;
  }
};

// Euler angles in degrees, like the transform's rotation.
template <>
struct FieldCodec<Quaternion> {
  static std::string Kind() { return "rotation [x, y, z] in degrees"; }
  bool Read(const nlohmann::json& v, Quaternion& out, FieldContext& ctx) const {
    float f[3];
    // Exactly three angles are required, so a raw four-number quaternion is an error and not
    // misread as angles.
    if (!field_detail::ReadNumbers(v, f, 3, 3, "Euler angles [x, y, z] in degrees", ctx)) {
      return false;
    }
    out = Quaternion::Euler(f[0], f[1], f[2]);
    return true;
  }
};

// [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static std::string Kind() { return "Color [r, g, b, a] or \"#RRGGBBAA\""; }
  bool Read(const nlohmann::json& v, Color& out, FieldContext& ctx) const;
};

// There is no default constructor: an enum codec cannot exist without its name table, which is why
// ComponentType's enum overloads ask for one.
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
  explicit FieldCodec(EnumNames<E> enumerators) : names(std::move(enumerators)) {}
  static std::string Kind() { return "enumerator name"; }
  bool Read(const nlohmann::json& v, E& out, FieldContext& ctx) const {
    if (v.is_string()) {
      const auto& text = v.get_ref<const std::string&>();
      // Names must match exactly, including case. If two entries share a name the first wins; two
      // names may map to the same value.
      for (const auto& [name, value] : names) {
        if (name == text) {
          out = value;
          return true;
        }
      }
    }
    // Numbers and unknown names both end here. With the names Idle and Run, the message begins
    // "expected one of Idle, Run".
    std::string known;
    for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + name;
    return ctx.Fail("expected one of " + known + ", got " + field_detail::Describe(v));
  }
  EnumNames<E> names;
};

// Reads a list by applying one element codec to each entry. An empty list is valid and replaces
// the field's earlier contents.
template <class X>
struct FieldCodec<std::vector<X>> {
  // Hands its arguments on to the element codec, so a list of enums can receive its name table.
  // With no arguments the element codec is default-built.
  template <class... Args>
  explicit FieldCodec(Args&&... args) : element(std::forward<Args>(args)...) {}
  static std::string Kind() { return "list of " + FieldCodec<X>::Kind(); }
  bool Read(const nlohmann::json& v, std::vector<X>& out, FieldContext& ctx) const {
    if (!v.is_array()) return ctx.Fail("expected a list, got " + field_detail::Describe(v));
    // Elements are read into a local list, so a bad one halfway through leaves out as it was.
    std::vector<X> values(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      // The index is on the context only while its element is read, so that a failure inside can
      // be placed. It must be popped before the early return, or later messages would carry a
      // stale index.
      ctx.PushIndex(i);
      const bool ok = element.Read(v[i], values[i], ctx);
      ctx.PopIndex();
      if (!ok) return false;
    }
    out = std::move(values);
    return true;
  }
  FieldCodec<X> element;
};

// {"ref": "Root/Child"} or null.
template <>
struct FieldCodec<Ref<GameObject>> {
  static std::string Kind() { return "object reference {\"ref\": path}"; }
  bool Read(const nlohmann::json& v, Ref<GameObject>& out, FieldContext& ctx) const {
    GameObject* object = nullptr;
    std::string component;
    if (!field_detail::ReadRef(v, object, component, ctx)) return false;
    // Refused rather than ignored, since a file that names a component here probably expects a
    // different kind of field.
    if (!component.empty()) {
      return ctx.Fail("an object reference names no component (drop \"component\")");
    }
    // For JSON null the object is null here, which gives an empty reference.
    out = Ref<GameObject>(object);
    return true;
  }
};

// {"ref": "Root/Child"} (the first T on that object), {"ref": ..., "component": "Name"}
// (that registered component, which must be a T) or null.
template <class T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
  static std::string Kind() { return "component reference {\"ref\": path, \"component\": type}"; }
  // ReadRef finds the object, then the component is picked either by C++ type or by registered
  // name. Lookup happens during the read, so the target component must already be on its object by
  // then.
  bool Read(const nlohmann::json& v, Ref<T>& out, FieldContext& ctx) const {
    GameObject* object = nullptr;
    std::string component;
    if (!field_detail::ReadRef(v, object, component, ctx)) return false;
    // After a successful ReadRef a null object means JSON null, so the reference is cleared.
    if (!object) {
      out.Reset();
      return true;
    }
    const std::string path = field_detail::ObjectPathOf(v);
    T* target = nullptr;
    if (component.empty()) {
      target = object->GetComponent<T>();
      if (!target) {
        return ctx.Fail("object '" + path + "' has no " +
                        field_detail::ComponentName(typeid(T), ctx) + " component");
      }
    } else {
      Component* named = field_detail::FindComponentByName(*object, component, path, ctx);
      if (!named) return false;
      // The name was looked up without regard to T, so the component found may be of an unrelated
      // type; the cast turns that into an error instead of a wrong pointer.
      target = dynamic_cast<T*>(named);
      if (!target) {
        return ctx.Fail("component '" + component + "' of '" + path + "' is not a " +
                        field_detail::ComponentName(typeid(T), ctx));
      }
    }
    out = Ref<T>(target);
    return true;
  }
};

// An asset address (string) or null; the asset is loaded at once.
template <class A>
requires std::is_base_of_v<Asset, A>
struct FieldCodec<std::shared_ptr<const A>> {
  static std::string Kind() { return "asset address"; }
  // Null clears the field; a string is loaded through the context, with the C++ type name passed
  // along beside the address.
  bool Read(const nlohmann::json& v, std::shared_ptr<const A>& out, FieldContext& ctx) const {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_string()) {
      return ctx.Fail("expected an asset address, got " + field_detail::Describe(v));
    }
    auto asset = ctx.LoadAsset<A>(v.get<std::string>(), field_detail::CppName(typeid(A)));
    // No Fail here: like the other helpers, LoadAsset is left to report its own problem.
    if (!asset) return false;
    out = std::move(asset);
    return true;
  }
};

}  // namespace engine
