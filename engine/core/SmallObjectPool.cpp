/*
 * Serves small allocations from per-size free lists, then from the unused tail of a large block,
 * and leaves sizes of zero or above 512 bytes to the heap. Freed slots return to their own class's
 * list, and blocks are never given back.
 */
#include "engine/core/SmallObjectPool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPassThrough = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPassThrough = true;
#else
constexpr bool kPassThrough = false;
#endif
#else
constexpr bool kPassThrough = false;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 512;
constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kBlockBytes = 64 * 1024;

// The link lives inside the freed slot itself; the smallest slot, 16 bytes, has room for it.
struct FreeSlot {
  FreeSlot* next;
};

struct SizeClass {
  FreeSlot* free = nullptr;
  std::byte* cursor = nullptr;  // unused tail of the newest block
  std::byte* end = nullptr;
};

struct Pool {
  std::array<SizeClass, kClasses> classes;
  std::vector<std::unique_ptr<std::byte[]>> blocks;  // kept for the life of the process
};

Pool& GetPool() {
  static Pool* pool = new Pool();  // never destroyed: components may outlive statics
  return *pool;
}

// Rounds up to a multiple of 16 and counts from zero: 40 bytes gives 55 / 16 - 1 = 2, the class of
// 48-byte slots.
std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* SmallObjectPool::Allocate(std::size_t size) {
  if (kPassThrough || size == 0 || size > kLargest) return ::operator new(size);
  Pool& pool = GetPool();
  SizeClass& c = pool.classes[ClassOf(size)];
  if (c.free) {
    FreeSlot* slot = c.free;
    c.free = slot->next;
    return slot;
  }
  const std::size_t slotBytes = (ClassOf(size) + 1) * kGranule;
  // A tail too short for a slot is left behind; 48-byte slots fill 65520 of a block's 65536 bytes.
  if (c.cursor == nullptr || c.cursor + slotBytes > c.end) {
    pool.blocks.push_back(std::make_unique<std::byte[]>(kBlockBytes));
    c.cursor = pool.blocks.back().get();
    c.end = c.cursor + kBlockBytes;
  }
  void* slot = c.cursor;
  c.cursor += slotBytes;
  return slot;
}

// The size must fall in the same class as at allocation, since nothing in the slot records it.
void SmallObjectPool::Free(void* pointer, std::size_t size) noexcept {
  if (!pointer) return;
  if (kPassThrough || size == 0 || size > kLargest) {
    ::operator delete(pointer);
    return;
  }
  SizeClass& c = GetPool().classes[ClassOf(size)];
  auto* slot = static_cast<FreeSlot*>(pointer);
  slot->next = c.free;
  c.free = slot;
}

}  // namespace engine
