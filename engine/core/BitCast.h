#pragma once

#include <cstring>
#include <type_traits>

namespace engine {

// std::bit_cast, which libc++ 13 (the browser build's) lacks.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) To BitCast(const From& from) {
  To to;
  std::memcpy(&to, &from, sizeof(To));
  return to;
}

}  // namespace engine
