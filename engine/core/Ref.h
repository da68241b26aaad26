#pragma once

#include <cstddef>
#include <utility>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A safe, non-owning reference to a scene object or component. Reads as empty once
// the target has been destroyed; never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* target)  // NOLINT(google-explicit-constructor)
      : token_(target ? static_cast<const Object*>(target)->Token() : nullptr), ptr_(target) {
    if (token_) token_->Retain();
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)

  Ref(const Ref& other) : token_(other.token_), ptr_(other.ptr_) {
    if (token_) token_->Retain();
  }
  Ref(Ref&& other) noexcept : token_(other.token_), ptr_(other.ptr_) {
    other.token_ = nullptr;
    other.ptr_ = nullptr;
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
      : token_(other.token_), ptr_(other.ptr_) {
    if (token_) token_->Retain();
  }
  Ref& operator=(Ref other) noexcept {
    std::swap(token_, other.token_);
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~Ref() {
    if (token_) token_->Release();
  }

  T* Get() const { return token_ && token_->target ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  void Reset() { *this = Ref(); }

  // Checked downcast; empty when the target is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  template <class U>
  friend class Ref;

  LifeToken* token_ = nullptr;
  T* ptr_ = nullptr;
};

}  // namespace engine
