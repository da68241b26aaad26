/*
 * Sends each message to one process-wide sink, which SetSink swaps and a ScopedLogCapture borrows
 * for its lifetime.
 */
#include "engine/core/Log.h"

#include <iostream>

namespace engine {
namespace {

void DefaultSink(LogLevel level, std::string_view message) {
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::cerr << prefix << message << '\n';
}

Log::Sink& CurrentSink() {
  // Built on first use, so logging works even from another file's static initialisers.
  static Log::Sink sink = DefaultSink;
  return sink;
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  // An empty sink silently drops the message.
  if (auto& sink = CurrentSink()) sink(level, message);
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

ScopedLogCapture::ScopedLogCapture()
    : previous_(Log::SetSink([this](LogLevel, std::string_view m) { lines_.emplace_back(m); })) {}

ScopedLogCapture::~ScopedLogCapture() { Log::SetSink(std::move(previous_)); }

bool ScopedLogCapture::Contains(std::string_view fragment) const {
  for (const auto& line : lines_) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
