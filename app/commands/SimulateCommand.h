#pragma once

#include <string>
#include <vector>

#include "app/simulate/Simulation.h"
#include "engine/core/Result.h"

namespace app {

// `railbook simulate` as the command line gives it; empty means not given.
struct SimulateArguments {
  std::string scene;
  std::string frames;
  std::string size;
  std::string script;
  std::string recording;
  std::string recordingStart;
  std::string prefs;
  bool easy = false;
  std::string contentDir;
  std::string dataDir;
  std::string log;  // event log file; stdout when empty
  bool traceCars = false;
};

// The options of a run, or what is wrong with an argument. `extras` are arguments the
// command line did not recognise: any is an error.
engine::Result<SimulationOptions> ReadSimulateArguments(
    const SimulateArguments& arguments, const std::vector<std::string>& extras = {});

// `railbook simulate ...`: 0 when the run went through, 1 with a one-line message on a
// bad argument, script, recording or scene.
int RunSimulateCommand(const SimulateArguments& arguments,
                       const std::vector<std::string>& extras = {});

}  // namespace app
