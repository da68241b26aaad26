#pragma once

#include <string>

#include "engine/core/Result.h"
#include "game/devtools/SimulationEvents.h"

namespace game {

// The game's custom analytics events. A children's game sends nothing anywhere: each
// event is one JSON line appended to the log entry of the storage (engine::Storage; on the
// desktop a file in the data directory), and is told to a headless run's event log.
class Analytics {
 public:
  using Fields = SimulationEvents::Fields;
  static constexpr const char* kFileName = "analytics.log";

  // Appends {"event": name, "fields": {...}}; an empty name or an unwritable file is an
  // error for the caller.
  static engine::Status CustomEvent(const std::string& name, const Fields& fields = {});
};

}  // namespace game
