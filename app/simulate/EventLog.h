#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"
#include "game/devtools/SimulationEvents.h"

namespace app {

// The event log of `railbook simulate`: one JSON object per line, "frame" and "type"
// first, then the record's own fields in the order given (docs/simulate.md).
class EventLog {
 public:
  using Fields = nlohmann::ordered_json;
  using LineWriter = std::function<void(std::string_view line)>;

  // Each line is handed to `writer` without its line break.
  explicit EventLog(LineWriter writer);
  // Lines to stdout.
  static EventLog ToStdout();
  // Lines to a new file (replacing one that is there); flushed after every line so a
  // run that stops early still leaves the lines up to the stop.
  static engine::Result<EventLog> ToFile(const std::filesystem::path& file);

  // `fields` is an object (or null for none); keys "frame" and "type" in it are ignored.
  void Write(std::int64_t frame, std::string_view type, const Fields& fields = nullptr);
  // A game event as SimulationEvents delivers it.
  void Write(std::int64_t frame, std::string_view type,
             const game::SimulationEvents::Fields& fields);

  std::int64_t LineCount() const { return lines_; }

 private:
  LineWriter writer_;
  std::int64_t lines_ = 0;
};

}  // namespace app
