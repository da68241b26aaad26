#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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
  // Writes one line; a failure says why ("No space left on device").
  using FallibleWriter = std::function<engine::Status(std::string_view line)>;

  // Each line is handed to `writer` without its line break.
  explicit EventLog(LineWriter writer);
  EventLog(FallibleWriter writer, std::function<engine::Status()> finish, std::string target);
  // Lines to stdout, buffered until Finish.
  static EventLog ToStdout();
  // Lines to a new file (replacing one that is there), buffered until Finish.
  static engine::Result<EventLog> ToFile(const std::filesystem::path& file);

  // `fields` is an object (or null for none); keys "frame" and "type" in it are ignored.
  void Write(std::int64_t frame, std::string_view type, const Fields& fields = nullptr);
  // A game event as SimulationEvents delivers it.
  void Write(std::int64_t frame, std::string_view type,
             const game::SimulationEvents::Fields& fields);

  // The first write that failed: "cannot write the event log to stdout: Broken pipe".
  // Nothing more is written after it.
  const std::optional<std::string>& Failure() const { return failure_; }
  // Flushes what is buffered; the first failure, if there was one.
  engine::Status Finish();

  std::int64_t LineCount() const { return lines_; }

 private:
  void NoteFailure(const engine::Status& status);

  FallibleWriter writer_;
  std::function<engine::Status()> finish_;
  std::string target_;
  std::optional<std::string> failure_;
  std::int64_t lines_ = 0;
};

}  // namespace app
