// `railbook simulate` for the browser build, run under node: the same verb as the
// desktop program's (app/commands/SimulateCommand), with its options read by hand, as
// the command-line parser needs exceptions that this build leaves out.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/CommandArguments.h"
#include "app/commands/SimulateCommand.h"

namespace {

struct TextOption {
  std::string_view name;
  std::string app::SimulateArguments::*field;
};

struct FlagOption {
  std::string_view name;
  bool app::SimulateArguments::*field;
};

constexpr std::array<TextOption, 10> kTextOptions{{
    {"--scene", &app::SimulateArguments::scene},
    {"--frames", &app::SimulateArguments::frames},
    {"--size", &app::SimulateArguments::size},
    {"--script", &app::SimulateArguments::script},
    {"--recording", &app::SimulateArguments::recording},
    {"--recording-start", &app::SimulateArguments::recordingStart},
    {"--prefs", &app::SimulateArguments::prefs},
    {"--content-dir", &app::SimulateArguments::contentDir},
    {"--data-dir", &app::SimulateArguments::dataDir},
    {"--log", &app::SimulateArguments::log},
}};

constexpr std::array<FlagOption, 2> kFlagOptions{{
    {"--easy", &app::SimulateArguments::easy},
    {"--trace-cars", &app::SimulateArguments::traceCars},
}};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  app::SimulateArguments arguments;
  std::vector<std::string> extras;  // refused by RunSimulateCommand, as on the desktop
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Both "--frames 400" and "--frames=400".
    const size_t equals = word.find('=');
    const std::string_view name = std::string_view(word).substr(0, equals);
    bool known = false;
    for (const TextOption& option : kTextOptions) {
      if (name != option.name) continue;
      known = true;
      if (equals != std::string::npos) {
        arguments.*option.field = word.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        arguments.*option.field = args[++i];
      } else {
        return app::FailCommand("simulate", std::string(name) + ": 1 required TEXT missing");
      }
    }
    for (const FlagOption& option : kFlagOptions) {
      if (word != option.name) continue;
      known = true;
      arguments.*option.field = true;
    }
    if (!known) extras.push_back(word);
  }
  return app::RunSimulateCommand(arguments, extras);
}
