#pragma once

#include <cstdint>

namespace engine {

class Object;

// Shared between an object and every reference to it, counted by hand (main thread
// only). The object clears `target` when it is really destroyed, so references read
// empty from then on and never dangle; the last holder frees the token.
struct LifeToken {
  Object* target = nullptr;
  std::int64_t instanceId = 0;
  std::int32_t holders = 1;  // the object itself

  void Retain() { ++holders; }
  void Release() {
    if (--holders == 0) Free();
  }

 private:
  // Out of line: GCC 12 takes an inlined delete here for a use after free in optimised builds.
  void Free();
};

// Base of scene objects and components: an identity and a life token.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::int64_t InstanceId() const { return token_->instanceId; }
  LifeToken* Token() const { return token_; }

  // True once destruction was requested; the object stays usable until the frame's
  // destruction step removes it.
  bool IsDestroyRequested() const { return destroyRequested_; }

 protected:
  void MarkDestroyRequested() { destroyRequested_ = true; }
  friend class World;

 private:
  LifeToken* token_;  // owned jointly with the references
  bool destroyRequested_ = false;
};

}  // namespace engine
