/*
 * Turns the command line's strings into simulation options, chooses where the event log goes and
 * runs the simulation. Arguments are read before the log is opened, so a bad number is reported
 * without touching an existing log file. Once the run is over the log is finished whether or not
 * the run succeeded, and only then is a failure reported.
 */
#include "app/commands/SimulateCommand.h"

#include <filesystem>
#include <iostream>

#include "app/commands/CommandArguments.h"
#include "app/simulate/EventLog.h"
#include "engine/prefs/Preferences.h"

namespace app {

engine::Result<SimulationOptions> ReadSimulateArguments(const SimulateArguments& arguments,
                                                        const std::vector<std::string>& extras) {
  // Only the first unknown argument is named, which keeps the message to one line.
  if (!extras.empty()) return engine::Fail("unknown argument '" + extras.front() + "'");
  SimulationOptions options;
  options.scene = arguments.scene;
  // An empty string leaves the default of SimulationOptions in place, while "0" is a value like
  // any other and is passed on.
  if (!arguments.frames.empty()) {
    auto frames = ReadWholeNumber(arguments.frames, "--frames", 0, SimulationOptions::kMaxFrames);
    if (!frames) return engine::Fail(frames.ErrorMessage());
    options.frames = *frames;
  }
  if (!arguments.size.empty()) {
    auto size = ReadSizeOption(arguments.size);
    if (!size) return engine::Fail(size.ErrorMessage());
    options.size = *size;
  }
  // Paths are copied as given; nothing in this function opens them, so a missing script or
  // recording shows up only later.
  options.script = arguments.script;
  options.recording = arguments.recording;
  if (!arguments.recordingStart.empty()) {
    auto start = ReadWholeNumber(arguments.recordingStart, "--recording-start", 0,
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
  auto fail = [](std::string message) { return FailCommand("simulate", std::move(message)); };
  auto options = ReadSimulateArguments(arguments, extras);
  if (!options) return fail(options.ErrorMessage());
  if (!arguments.log.empty()) {
    // Only a folder given with --data-dir is compared with the log; without one this path stays
    // empty.
    const std::filesystem::path dataPrefs =
        arguments.dataDir.empty()
            ? std::filesystem::path()
            : std::filesystem::path(arguments.dataDir) / engine::Preferences::kFileName;
    // This has to come before EventLog::ToFile gets the path for writing: "--log run.json --script
    // run.json" is stopped here, with the script still whole.
    if (auto distinct = CheckOutputIsNoInput("--log", arguments.log,
                                             {{"--script", arguments.script},
                                              {"--recording", arguments.recording},
                                              {"--prefs", arguments.prefs},
                                              {"--data-dir", dataPrefs}});
        !distinct) {
      return fail(distinct.ErrorMessage());
    }
  }
  engine::Result<EventLog> log = arguments.log.empty()
                                     ? engine::Result<EventLog>(EventLog::ToStdout())
                                     : EventLog::ToFile(arguments.log);
  if (!log) return fail("--log: " + log.ErrorMessage());
  auto summary = RunSimulation(*options, *log);
  // The records up to a failure are kept; the failure is the one line.
  const engine::Status finished = log->Finish();
  // The run's failure goes first: if both the run and the log failed, only the run's message is
  // printed.
  if (!summary) return fail(summary.ErrorMessage());
  if (!finished) return fail(finished.ErrorMessage());
  // With the log on standard output this line would end up among the records, so it is printed
  // only when they went to a file.
  if (!arguments.log.empty()) {
    std::cout << "simulated " << summary->frames << " frames; " << log->LineCount()
              << " records in " << arguments.log << "\n";
  }
  return FinishStdout("simulate");
}

}  // namespace app
