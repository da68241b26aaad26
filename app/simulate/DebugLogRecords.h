#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/simulate/EventLog.h"
#include "engine/core/Log.h"

namespace app {

// The debug log's warnings and errors as "log" records, for as long as it lives: a run
// makes it before it reads its preferences and keeps it until they are saved. The log
// opens with its "start" record, so what comes before Open is held until then. Messages
// still reach the sink that was there before.
class DebugLogRecords {
 public:
  explicit DebugLogRecords(EventLog& log);
  ~DebugLogRecords();
  DebugLogRecords(const DebugLogRecords&) = delete;
  DebugLogRecords& operator=(const DebugLogRecords&) = delete;

  // Writes the held records, at the current frame, and every later one as it comes.
  void Open();
  // The frame records carry from now on (the world's frame count; 0 before the first).
  void SetFrame(std::int64_t frame) { frame_ = frame; }

 private:
  void Write(engine::LogLevel level, std::string_view message);

  EventLog& log_;
  bool open_ = false;
  std::int64_t frame_ = 0;
  std::vector<std::pair<engine::LogLevel, std::string>> held_;
  engine::Log::Sink previous_;
};

}  // namespace app
