/*
 * Binds named JSON fields to data members of a clip class. Both Field overloads choose a codec and
 * pass it to Add, which registers a type-erased reader in the ClipTypeInfo.
 */
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engine/scene/FieldCodec.h"
#include "engine/timeline/ClipTypeInfo.h"

namespace engine {

// The typed face of a registered clip type, for declaring the fields a timeline's clip
// may set; a clip asset declares them in `static void Describe(ClipType<T>&)`:
//
//   type.Field("text", &BalloonPlayableAsset::text);
template <class T>
class ClipType {
 public:
  // Not owned: the info must outlive this object, while the registered readers hold copies and do
  // not refer back to it.
  explicit ClipType(ClipTypeInfo& info) : info_(&info) {}

  template <class V, class C>
  requires std::is_base_of_v<C, T> &&
      (!std::is_enum_v<V>)ClipType& Field(std::string name, V C::*member) {
    return Add(std::move(name), FieldCodec<V>{}, member);
  }

  template <class V, class C>
  requires std::is_base_of_v<C, T> && std::is_enum_v<V> ClipType& Field(std::string name,
                                                                        V C::*member,
                                                                        EnumNames<V> names) {
    return Add(std::move(name), FieldCodec<V>(std::move(names)), member);
  }

 private:
  template <class V, class C>
  ClipType& Add(std::string name, FieldCodec<V> codec, V C::*member) {
    info_->AddField({std::move(name), FieldCodec<V>::Kind(),
                     [codec = std::move(codec), member](
                         PlayableAsset& clip, const nlohmann::json& v, FieldContext& ctx) {
                       // Read into a local first, so a failed read leaves the clip's member
                       // unchanged.
                       V value{};
                       if (!codec.Read(v, value, ctx)) return false;
                       // The cast is unchecked: the clip passed in must really be a T.
                       static_cast<T&>(clip).*member = std::move(value);
                       return true;
                     }});
    return *this;
  }

  ClipTypeInfo* info_;
};

}  // namespace engine
