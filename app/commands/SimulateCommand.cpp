#include "app/commands/SimulateCommand.h"

#include <algorithm>
#include <charconv>
#include <iostream>

#include "app/desktop/SizeArgument.h"
#include "app/simulate/EventLog.h"

namespace app {
namespace {

engine::Result<int> ReadWholeNumber(const std::string& text, const char* option, int max) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > max) {
    return engine::Fail(std::string(option) + " '" + text +
                        "': expected a whole number from 0 to " + std::to_string(max));
  }
  return value;
}

}  // namespace

engine::Result<SimulationOptions> ReadSimulateArguments(const SimulateArguments& arguments,
                                                        const std::vector<std::string>& extras) {
  if (!extras.empty()) return engine::Fail("unknown argument '" + extras.front() + "'");
  SimulationOptions options;
  options.scene = arguments.scene;
  if (!arguments.frames.empty()) {
    auto frames = ReadWholeNumber(arguments.frames, "--frames", SimulationOptions::kMaxFrames);
    if (!frames) return engine::Fail(frames.ErrorMessage());
    options.frames = *frames;
  }
  if (!arguments.size.empty()) {
    auto size = ParseSize(arguments.size);
    if (!size) return engine::Fail("--size: " + size.ErrorMessage());
    options.size = *size;
  }
  options.script = arguments.script;
  options.recording = arguments.recording;
  if (!arguments.recordingStart.empty()) {
    auto start = ReadWholeNumber(arguments.recordingStart, "--recording-start",
                                 SimulationOptions::kMaxFrames);
    if (!start) return engine::Fail(start.ErrorMessage());
    options.recordingStart = *start;
  }
  options.prefs = arguments.prefs;
  options.easy = arguments.easy;
  options.contentRoot = arguments.contentDir;
  options.dataDir = arguments.dataDir;
  options.traceCars = arguments.traceCars;
  return options;
}

int RunSimulateCommand(const SimulateArguments& arguments, const std::vector<std::string>& extras) {
  auto fail = [](std::string message) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::cerr << "railbook simulate: " << message << "\n";
    return 1;
  };
  auto options = ReadSimulateArguments(arguments, extras);
  if (!options) return fail(options.ErrorMessage());
  engine::Result<EventLog> log = arguments.log.empty()
                                     ? engine::Result<EventLog>(EventLog::ToStdout())
                                     : EventLog::ToFile(arguments.log);
  if (!log) return fail("--log: " + log.ErrorMessage());
  auto summary = RunSimulation(*options, *log);
  if (!summary) return fail(summary.ErrorMessage());
  if (!arguments.log.empty()) {
    std::cout << "simulated " << summary->frames << " frames; " << log->LineCount()
              << " records in " << arguments.log << "\n";
  }
  return 0;
}

}  // namespace app
