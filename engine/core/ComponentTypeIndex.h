#pragma once

#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

// Small numbers for component types, so a lookup by type compares numbers instead of
// walking the class hierarchy with dynamic_cast for every component it passes. Whether
// a component's own type is (or derives from) the asked-for type is learnt once per
// pair with dynamic_cast and remembered. Main thread only, like the rest of the runtime.
class ComponentTypeIndex {
 public:
  using Id = std::uint16_t;
  static constexpr Id kUnknown = 0;

  template <class T>
  static Id Of() {
    static const Id id = IdOf(typeid(T));
    return id;
  }

  // The component's own (most derived) type.
  static Id OfComponent(const Component& component);

  // Whether the component is a T (its own type or one derived from it).
  template <class T>
  static bool Is(const Component& component) {
    const Id own = OfComponent(component);
    const Id wanted = Of<T>();
    if (own == wanted) return true;
    std::int8_t& known = Relation(own, wanted);
    if (known < 0) known = dynamic_cast<const T*>(&component) != nullptr ? 1 : 0;
    return known == 1;
  }

 private:
  static Id IdOf(const std::type_info& type);
  // -1 until learnt, then 0 or 1.
  static std::int8_t& Relation(Id own, Id wanted);
};

}  // namespace engine
