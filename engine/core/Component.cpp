#include "engine/core/Component.h"

#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
World& Component::GetWorld() const { return gameObject_->GetWorld(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && gameObject_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!awake_ || dead_ || !gameObject_->ActiveInHierarchy()) return;
  if (enabled && !enableNotified_) {
    enableNotified_ = true;
    OnEnable();
    if (!started_) GetWorld().QueueStart(*this);
  } else if (!enabled && enableNotified_) {
    enableNotified_ = false;
    OnDisable();
  }
}

std::uint64_t Component::AddDestroyHook(std::function<void()> hook) {
  const std::uint64_t id = nextHookId_++;
  destroyHooks_.emplace_back(id, std::move(hook));
  return id;
}

void Component::RemoveDestroyHook(std::uint64_t id) {
  destroyHooks_.erase(std::remove_if(destroyHooks_.begin(), destroyHooks_.end(),
                                     [id](const auto& h) { return h.first == id; }),
                      destroyHooks_.end());
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);  // NOLINT(cppcoreguidelines-no-malloc): the demangler's contract
  return name;
}

void Component::Attach(GameObject& owner, ComponentCallbacks callbacks) {
  gameObject_ = &owner;
  callbacks_ = callbacks;
}

void Component::TrackCallback(std::shared_ptr<FrameCallback> callback) {
  // Drop finished subscriptions now and then so re-subscribing states do not grow this.
  if (ownedCallbacks_.size() >= 16 && ownedCallbacks_.size() == ownedCallbacks_.capacity()) {
    ownedCallbacks_.erase(std::remove_if(ownedCallbacks_.begin(), ownedCallbacks_.end(),
                                         [](const auto& cb) { return !cb->alive; }),
                          ownedCallbacks_.end());
  }
  ownedCallbacks_.push_back(std::move(callback));
}

}  // namespace engine
