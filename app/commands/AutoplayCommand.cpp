/*
 * Turns the command's text arguments into AutoplayOptions, runs the play with a callback that
 * prints each scene, and closes with a summary or an error. Reading comes first, so a bad argument
 * ends the command before any scene is played.
 */
#include "app/commands/AutoplayCommand.h"

#include <cstdio>
#include <iostream>

#include "app/commands/CommandArguments.h"

namespace app {
namespace {

std::string PlayTime(double seconds) {
  // Rounding to whole seconds before the split keeps the seconds part below 60: 119.6 becomes 120
  // and prints as "2 min 00 s".
  const long whole = static_cast<long>(seconds + 0.5);
  char text[64];
  std::snprintf(text, sizeof text, "%ld min %02ld s", whole / 60, whole % 60);
  return text;
}

}  // namespace

engine::Result<AutoplayOptions> ReadAutoplayArguments(const AutoplayArguments& arguments,
                                                      const std::vector<std::string>& extras) {
  if (!extras.empty()) return engine::Fail("unknown argument '" + extras.front() + "'");
  AutoplayOptions options;
  options.from = arguments.from;
  options.dataDir = arguments.dataDir;
  options.contentRoot = arguments.contentDir;
  // An empty size leaves the default of AutoplayOptions in place; one that cannot be read fails
  // with the reader's own message.
  if (!arguments.size.empty()) {
    auto size = ReadSizeOption(arguments.size);
    if (!size) return engine::Fail(size.ErrorMessage());
    options.size = *size;
  }
  return options;
}

int RunAutoplayCommand(const AutoplayArguments& arguments, const std::vector<std::string>& extras) {
  auto options = ReadAutoplayArguments(arguments, extras);
  if (!options) return FailCommand("autoplay", options.ErrorMessage());
  // Each line goes out as its scene ends, so a long run shows how far it has come.
  auto report = RunAutoplay(*options, [](const AutoplayScene& scene) {
    std::cout << FormatAutoplayScene(scene) << std::endl;
  });
  if (!report) {
    std::cout.flush();
    return FailCommand("autoplay", report.ErrorMessage());
  }
  std::cout << "played " << report->scenes.size() << " scenes in " << report->frames << " frames ("
            << PlayTime(report->seconds) << " of play)\n";
  return FinishStdout("autoplay");
}

}  // namespace app
