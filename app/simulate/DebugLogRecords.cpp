/*
 * Puts itself in front of the engine's log sink and turns warnings and errors into event log
 * records, while the old sink still gets each message.
 */
#include "app/simulate/DebugLogRecords.h"

namespace app {

DebugLogRecords::DebugLogRecords(EventLog& log) : log_(log) {
  // Taking the old sink out first fills previous_ before the new one can be called.
  previous_ = engine::Log::SetSink({});
  engine::Log::SetSink([this](engine::LogLevel level, std::string_view message) {
    if (previous_) previous_(level, message);
    if (level == engine::LogLevel::Info) return;
    if (open_) {
      Write(level, message);
    } else {
      held_.emplace_back(level, std::string(message));
    }
  });
}

DebugLogRecords::~DebugLogRecords() { engine::Log::SetSink(std::move(previous_)); }

void DebugLogRecords::Open() {
  open_ = true;
  for (const auto& [level, message] : held_) Write(level, message);
  held_.clear();
}

void DebugLogRecords::Write(engine::LogLevel level, std::string_view message) {
  log_.Write(frame_, "log",
             EventLog::Fields{{"level", level == engine::LogLevel::Error ? "error" : "warning"},
                              {"message", std::string(message)}});
}

}  // namespace app
