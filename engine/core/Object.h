#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object;

// Shared between an object and every reference to it. The object clears it when it
// is really destroyed, so references read empty from then on and never dangle.
struct LifeToken {
  Object* target = nullptr;
};

// Base of scene objects and components: an identity and a life token.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::int64_t InstanceId() const { return instanceId_; }
  const std::shared_ptr<LifeToken>& Token() const { return token_; }

  // True once destruction was requested; the object stays usable until the frame's
  // destruction step removes it.
  bool IsDestroyRequested() const { return destroyRequested_; }

 protected:
  void MarkDestroyRequested() { destroyRequested_ = true; }
  friend class World;

 private:
  std::shared_ptr<LifeToken> token_;
  std::int64_t instanceId_;
  bool destroyRequested_ = false;
};

}  // namespace engine
