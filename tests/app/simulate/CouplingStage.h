#pragma once

// The small coupling stage for the simulate tests: a straight rail on row 0, the red head
// car at x 2.5 and a red car at x 6.5, the player controller and the puzzle game mode
// (which records the stage's touches). The drag takes the head onto the car.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/simulate/EventLog.h"
#include "app/simulate/Simulation.h"

namespace app::simulate_test {

inline constexpr const char* kCouplingScene = "Tests/Scenes/Stage/000102_SimCoupling.scene.json";

// Finger 0 grabs the head on frame 5, drags it 5 units to the right over 25 frames, holds
// it there for 5 and lifts: the head runs into the red car and couples on the way.
inline constexpr const char* kDragHeadOntoCar = R"({"gestures": [
  {"type": "drag", "frame": 5, "finger": 0, "from": {"world": [2.5, 0.5, 0.4]},
   "to": {"world": [7.5, 0.5, 0.4]}, "frames": 25, "hold": 5}]})";

inline std::filesystem::path WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A run of the coupling stage that keeps every log line.
struct LoggedRun {
  std::vector<nlohmann::json> lines;
  engine::Result<SimulationSummary> summary = engine::Fail("not run");

  std::vector<nlohmann::json> OfType(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : lines) {
      if (line["type"] == type) out.push_back(line);
    }
    return out;
  }
  // Index of the first line of `type` whose fields include `fields`; -1 when none.
  int Find(const std::string& type, const nlohmann::json& fields = nlohmann::json::object()) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i]["type"] != type) continue;
      bool all = true;
      for (const auto& [key, value] : fields.items()) {
        if (!lines[i].contains(key) || lines[i][key] != value) all = false;
      }
      if (all) return static_cast<int>(i);
    }
    return -1;
  }
};

inline LoggedRun RunLogged(SimulationOptions options) {
  LoggedRun run;
  EventLog log([&run](std::string_view line) { run.lines.push_back(nlohmann::json::parse(line)); });
  run.summary = RunSimulation(options, log);
  return run;
}

}  // namespace app::simulate_test
