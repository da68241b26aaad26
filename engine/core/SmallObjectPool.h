#pragma once

#include <cstddef>

namespace engine {

// Size-class pool for components: objects of similar size are carved side by side
// out of large blocks, so the frame loop walks memory that is close together instead
// of wherever the general heap put each one. Main thread only, like everything that
// creates components. Under the sanitizers it passes through to the heap so they
// still see every allocation.
class SmallObjectPool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* pointer, std::size_t size) noexcept;
};

}  // namespace engine
