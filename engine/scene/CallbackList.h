#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Listeners of one notification, called in the order they were added. A listener added
// while the list is being called waits for the next notification; one removed is not
// called again, even later in the same notification.
template <class... Args>
class CallbackList {
 public:
  using Id = std::uint64_t;

  Id Add(std::function<void(Args...)> callback) {
    const Id id = nextId_++;
    entries_.push_back(Entry{id, std::move(callback), true});
    return id;
  }

  void Remove(Id id) {
    for (auto& e : entries_) {
      if (e.id == id) e.alive = false;
    }
    if (depth_ == 0) Compact();
  }

  size_t Count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
  }

  void Invoke(Args... args) {
    ++depth_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      if (!entries_[i].alive) continue;
      // Copy: the callback may remove itself.
      auto callback = entries_[i].callback;
      callback(args...);
    }
    if (--depth_ == 0) Compact();
  }

 private:
  struct Entry {
    Id id;
    std::function<void(Args...)> callback;
    bool alive;
  };

  void Compact() {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.alive; }),
        entries_.end());
  }

  std::vector<Entry> entries_;
  Id nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
