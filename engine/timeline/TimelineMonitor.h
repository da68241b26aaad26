#pragma once

#include <functional>
#include <string_view>

#include "engine/core/World.h"

namespace engine {

class TimelinePlayer;

// Hears every timeline player of a world pause and resume (the simulate log does).
class TimelineMonitor : public WorldService {
 public:
  using Listener = std::function<void(const TimelinePlayer& player, std::string_view event)>;
  explicit TimelineMonitor(World&) {}

  void SetListener(Listener listener) { listener_ = std::move(listener); }
  void Notify(const TimelinePlayer& player, std::string_view event) const {
    if (listener_) listener_(player, event);
  }

 private:
  Listener listener_;
};

}  // namespace engine
