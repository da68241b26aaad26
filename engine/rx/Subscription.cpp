#include "engine/rx/Subscription.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::rx {

Subscription::Subscription(std::function<void()> dispose)
    : state_(std::make_shared<State>(State{std::move(dispose), false})) {}

void Subscription::Dispose() {
  if (!state_ || state_->disposed) return;
  state_->disposed = true;
  // Move out first: the disposer may release the last owner of its own captures.
  auto dispose = std::move(state_->dispose);
  state_->dispose = nullptr;
  if (dispose) dispose();
}

Subscription& Subscription::AddTo(Component& component) {
  if (IsDisposed()) return *this;
  if (component.IsDead()) {
    Dispose();
    return *this;
  }
  // The hook keeps the subscription alive: AddTo is often called on a temporary.
  const std::uint64_t hookId = component.AddDestroyHook([state = state_] { Subscription(state).Dispose(); });
  // Disposing early removes the hook, so short-lived subscriptions do not pile up.
  auto inner = std::move(state_->dispose);
  Ref<Component> owner(component);
  state_->dispose = [inner = std::move(inner), owner, hookId]() {
    if (Component* c = owner.Get(); c && !c->IsDead()) c->RemoveDestroyHook(hookId);
    if (inner) inner();
  };
  return *this;
}

void CompositeSubscription::Add(Subscription s) {
  if (disposed_) {
    s.Dispose();
    return;
  }
  // Forget finished ones now and then.
  if (items_.size() >= 32 && items_.size() == items_.capacity()) {
    std::erase_if(items_, [](const Subscription& i) { return i.IsDisposed(); });
  }
  items_.push_back(std::move(s));
}

void CompositeSubscription::Dispose() {
  disposed_ = true;
  auto items = std::move(items_);
  items_.clear();
  for (auto& s : items) s.Dispose();
}

}  // namespace engine::rx
