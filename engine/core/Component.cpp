/*
 * Carries out a component's enabling, destroy hooks, tracked callbacks, pooled allocation and type
 * naming. SetEnabled stores the flag and, once the component is awake on an active object,
 * notifies it and queues its start. Hooks and callbacks share an Extras block that GetExtras makes
 * on first use, so components that need neither do not pay for it.
 */
#include "engine/core/Component.h"

#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/SmallObjectPool.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

void* Component::operator new(std::size_t size) { return SmallObjectPool::Allocate(size); }
void Component::operator delete(void* pointer, std::size_t size) noexcept { SmallObjectPool::Free(pointer, size); }

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
World& Component::GetWorld() const { return gameObject_->GetWorld(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && gameObject_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before waking, after death or on an inactive object only the flag changes; no callback runs.
  if (!awake_ || dead_ || !gameObject_->ActiveInHierarchy()) return;
  if (enabled && !enableNotified_) {
    // Set before OnEnable, so that a SetEnabled(false) made inside it still reaches OnDisable.
    enableNotified_ = true;
    RefreshRunnable();
    OnEnable();
    if (!started_) GetWorld().QueueStart(*this);
  } else if (!enabled && enableNotified_) {
    enableNotified_ = false;
    RefreshRunnable();
    OnDisable();
  }
}

Component::Extras& Component::GetExtras() {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

std::uint64_t Component::AddDestroyHook(std::function<void()> hook) {
  Extras& x = GetExtras();
  const std::uint64_t id = x.nextHookId++;
  x.destroyHooks.emplace_back(id, std::move(hook));
  return id;
}

void Component::RemoveDestroyHook(std::uint64_t id) {
  if (!extras_) return;
  std::erase_if(extras_->destroyHooks, [id](const auto& h) { return h.first == id; });
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // A failed demangle falls back to the raw name, and free accepts a null pointer.
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);  // NOLINT(cppcoreguidelines-no-malloc): the demangler's contract
  return name;
}

void Component::Attach(GameObject& owner) { gameObject_ = &owner; }

void Component::TrackCallback(std::shared_ptr<FrameCallback> callback) {
  // Drop finished subscriptions now and then so re-subscribing states do not grow this.
  auto& owned = GetExtras().ownedCallbacks;
  // Pruned only when full, just before push_back would reallocate: at capacity 16, 16 entries with
  // 10 finished shrink to 6, and the new one makes 7 in the same storage.
  if (owned.size() >= 16 && owned.size() == owned.capacity()) {
    std::erase_if(owned, [](const auto& cb) { return !cb->alive; });
  }
  owned.push_back(std::move(callback));
}

}  // namespace engine
