#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentTypeInfo.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

namespace field_detail {
// The enum an enum field (or a list of them) holds.
template <class V>
struct EnumOf {
  using type = V;
};
template <class X>
struct EnumOf<std::vector<X>> {
  using type = X;
};
}  // namespace field_detail

// The typed face of a registered component type, for declaring the fields a scene
// file may set:
//
//   registry.Register<Train>("Train").Field("speed", &Train::speed);
//
// Fields are often private; a component then declares them itself in a static member
// function that Register calls:
//
//   static void Describe(ComponentType<Train>& type) { type.Field("speed", &Train::speed); }
template <class T>
class ComponentType {
 public:
  explicit ComponentType(ComponentTypeInfo& info) : info_(&info) {}

  const std::string& Name() const { return info_->Name(); }

  // A data member (of T or a base of T).
  template <class V, class C>
  requires std::is_base_of_v<C, T> ComponentType& Field(std::string name, V C::*member) {
    static_assert(!std::is_enum_v<typename field_detail::EnumOf<V>::type>,
                  "an enum field needs its enumerator names");
    return Add(std::move(name), FieldCodec<V>{},
               [member](T& t, V&& v) { t.*member = std::move(v); });
  }

  // An enum member (or a list of them), read by enumerator name.
  template <class V, class C>
  requires std::is_base_of_v<C, T> && std::is_enum_v<typename field_detail::EnumOf<V>::type>
      ComponentType& Field(std::string name, V C::*member,
                           EnumNames<typename field_detail::EnumOf<V>::type> names) {
    return Add(std::move(name), FieldCodec<V>(std::move(names)),
               [member](T& t, V&& v) { t.*member = std::move(v); });
  }

  // A value handed to a setter (for components that keep the field private behind one).
  template <class C, class Arg>
  requires std::is_base_of_v<C, T> ComponentType& Setter(std::string name, void (C::*setter)(Arg)) {
    using V = std::remove_cvref_t<Arg>;
    static_assert(!std::is_enum_v<typename field_detail::EnumOf<V>::type>,
                  "an enum setter needs its enumerator names");
    return Add(std::move(name), FieldCodec<V>{},
               [setter](T& t, V&& v) { (t.*setter)(std::move(v)); });
  }

  template <class C, class Arg>
  requires std::is_base_of_v<C, T> &&
      std::is_enum_v<typename field_detail::EnumOf<std::remove_cvref_t<Arg>>::type>
          ComponentType& Setter(
              std::string name, void (C::*setter)(Arg),
              EnumNames<typename field_detail::EnumOf<std::remove_cvref_t<Arg>>::type> names) {
    using V = std::remove_cvref_t<Arg>;
    return Add(std::move(name), FieldCodec<V>(std::move(names)),
               [setter](T& t, V&& v) { (t.*setter)(std::move(v)); });
  }

  // A field with its own reader: given the JSON value, it sets what it needs on the
  // component and reports problems with ctx.Fail(...). It runs before the component's
  // creation step and must only set data (no objects, no subscriptions).
  ComponentType& Custom(std::string name, std::string kind,
                        std::function<bool(T&, const nlohmann::json&, FieldContext&)> read) {
    info_->AddField(FieldInfo{
        std::move(name), std::move(kind),
        [read = std::move(read)](Component& c, const nlohmann::json& v, FieldContext& ctx) {
          return read(static_cast<T&>(c), v, ctx);
        }});
    return *this;
  }

  // A method scene data may call by name, e.g. from a button's "onClick" list or a
  // timeline's event clip.
  template <class C>
  requires std::is_base_of_v<C, T> ComponentType& Method(std::string name, void (C::*method)()) {
    info_->AddMethod(MethodInfo{
        std::move(name), ArgumentKind::None,
        [method](Component& c, const MethodArgument&) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }

  // One that takes an int, float, bool or string ("argument" in the call).
  template <class C, class Arg>
  requires std::is_base_of_v<C, T> && kIsArgumentType<std::remove_cvref_t<Arg>> ComponentType&
  Method(std::string name, void (C::*method)(Arg)) {
    using V = std::remove_cvref_t<Arg>;
    info_->AddMethod(MethodInfo{std::move(name), ArgumentKindFor<V>(),
                                [method](Component& c, const MethodArgument& argument) {
                                  (static_cast<T&>(c).*method)(std::get<V>(argument));
                                }});
    return *this;
  }

 private:
  template <class V, class Store>
  ComponentType& Add(std::string name, FieldCodec<V> codec, Store store) {
    std::string kind = FieldCodec<V>::Kind();
    info_->AddField(FieldInfo{std::move(name), std::move(kind),
                              [codec = std::move(codec), store = std::move(store)](
                                  Component& c, const nlohmann::json& v, FieldContext& ctx) {
                                V value{};
                                if (!codec.Read(v, value, ctx)) return false;
                                store(static_cast<T&>(c), std::move(value));
                                return true;
                              }});
    return *this;
  }

  ComponentTypeInfo* info_;
};

}  // namespace engine
