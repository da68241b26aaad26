#pragma once

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/scene/CallbackList.h"

namespace engine {

// A book coming to rest on another paper, for whoever watches the whole world's books
// (the event log of a headless run).
struct PageTurn {
  std::string book;  // the book's object name
  int from = 0;
  int to = 0;
  bool animated = false;  // turned by a finger, not jumped
};

class PageTurns final : public WorldService {
 public:
  explicit PageTurns(World&) {}

  CallbackList<const PageTurn&>::Id Add(std::function<void(const PageTurn&)> listener) {
    return listeners_.Add(std::move(listener));
  }
  void Remove(CallbackList<const PageTurn&>::Id id) { listeners_.Remove(id); }
  void Notify(const PageTurn& turn) { listeners_.Invoke(turn); }

 private:
  CallbackList<const PageTurn&> listeners_;
};

}  // namespace engine
