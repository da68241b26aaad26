#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Component;
}

namespace engine::rx {

// A handle that ends a subscription. Copies share the same subscription; Dispose is
// idempotent and safe from inside the subscription's own callbacks.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> dispose);

  void Dispose();
  bool IsDisposed() const { return !state_ || state_->disposed; }

  // Ends the subscription when the component is destroyed.
  Subscription& AddTo(Component& component);

 private:
  struct State {
    std::function<void()> dispose;
    bool disposed = false;
  };
  explicit Subscription(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// Several subscriptions ended together.
class CompositeSubscription {
 public:
  void Add(Subscription s);
  void Dispose();
  bool IsDisposed() const { return disposed_; }
  size_t Count() const { return items_.size(); }

 private:
  std::vector<Subscription> items_;
  bool disposed_ = false;
};

}  // namespace engine::rx
