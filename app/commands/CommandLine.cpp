/*
 * Declares the options of the window and of each verb, parses the words once, and then runs one
 * verb or opens the window. The parser writes into argument structs local to RunCommandLine, which
 * are handed to the chosen command afterwards. Between the two steps, window options given before
 * the verb are moved to the verb's own options, so a command sees the same arguments wherever they
 * stood.
 */
#include "app/commands/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/commands/AutoplayCommand.h"
#include "app/commands/BenchCommand.h"
#include "app/commands/CheckContentCommand.h"
#include "app/commands/CommandArguments.h"
#include "app/commands/ReplayCommand.h"
#include "app/commands/ScreenshotCommand.h"
#include "app/commands/SimulateCommand.h"
#include "app/desktop/SizeArgument.h"
#include "app/platform/sdl/DesktopApp.h"

namespace app {
namespace {

// The window's options, which may also stand before a verb.
constexpr const char* kLeadingOptions[] = {"--scene", "--size", "--content-dir", "--data-dir",
                                           "--fullscreen"};

// The verb a message is about: the one the parser got to, else the first word naming one.
std::string VerbOf(const CLI::App& app, const std::vector<std::string>& args) {
  // Without a filter this lists the verbs the parser reached, outermost first, so an error inside
  // "replay info" is reported under replay.
  const std::vector<CLI::App*> parsed = app.get_subcommands();
  if (!parsed.empty()) return parsed.front()->get_name();
  for (const std::string& arg : args) {
    // The empty filter lists the declared verbs whether parsed or not, which finds the name when
    // parsing stopped before it reached the verb.
    for (const CLI::App* verb : app.get_subcommands({})) {
      if (verb->get_name() == arg) return arg;
    }
  }
  return {};
}

int Fail(const std::string& verb, std::string message) {
  // An empty verb stands for the window, whose messages carry no verb. The line breaks are
  // replaced here because this branch does not go through FailCommand.
  if (verb.empty()) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::cerr << "railbook: " << message << "\n";
    return 1;
  }
  return FailCommand(verb, std::move(message));
}

// Hands the window's options given before `verb` to the verb's own options.
engine::Status MoveLeadingOptions(CLI::App& app, CLI::App& verb) {
  for (const char* name : kLeadingOptions) {
    // An option that was not given is skipped, so the verb keeps its own value or default.
    const CLI::Option* leading = app.get_option_no_throw(name);
    if (!leading || leading->count() == 0) continue;
    CLI::Option* own = verb.get_option_no_throw(name);
    // For example "--fullscreen bench" ends here, since bench declares no such option; dropping it
    // silently would hide the mistake.
    if (!own) {
      return engine::Fail(std::string(name) + " is not an option of " + verb.get_name());
    }
    // Neither place wins over the other, so giving both is an error even when the values agree.
    if (own->count() != 0) {
      return engine::Fail(std::string(name) + " is given both before and after the verb");
    }
    // The parse is over by now, so the callback that converts the text and stores it in the verb's
    // variable has to be run by hand. With "--size 800x600 bench" the parse fills windowSize, and
    // this step fills benchArgs.size. A value that does not convert throws a ParseError, which the
    // caller catches.
    for (const std::string& value : leading->results()) own->add_result(value);
    own->run_callback();
  }
  return engine::Done{};
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args) {
  CLI::App app{"Railbook: a touch game about trains"};
  // At most one verb; with none the window opens.
  app.require_subcommand(0, 1);

  // The options below keep references to these variables and to the argument structs further down,
  // so they must live until the parse and the moving of leading options are done.
  WindowOptions window;
  std::string windowSize;
  app.add_flag("--fullscreen", window.fullscreen, "fill the screen");
  app.add_option("--size", windowSize, "window size WxH (default 1280x720)");
  app.add_option("--scene", window.boot.scene,
                 "build-list name, content path or 'Demo' (default: the first of the build list)");
  app.add_option("--content-dir", window.boot.contentDir, "content folder (default: the build's)");
  app.add_option("--data-dir", window.boot.dataDir, "data directory (default: the user's)");

  // railbook simulate: app/commands/SimulateCommand.h, docs/simulate.md
  SimulateArguments sim;
  auto* simulate =
      app.add_subcommand("simulate", "run a scene headless from a touch script or a recording");
  simulate->allow_extras();  // refused by RunSimulateCommand with exit code 1
  simulate->add_option("--scene", sim.scene, "build-list name or content path (default: first)");
  simulate->add_option("--frames", sim.frames, "frames to run");
  simulate->add_option("--size", sim.size, "screen size WxH (default 1280x720)");
  simulate->add_option("--script", sim.script, "touch script (JSON)");
  simulate->add_option("--recording", sim.recording, "stored recording (.dat) to play");
  simulate->add_option("--recording-start", sim.recordingStart, "frame the recording began in");
  simulate->add_option("--prefs", sim.prefs, "starting preferences, {\"key\": int}");
  simulate->add_flag("--easy", sim.easy, "easy mode");
  simulate->add_option("--content-dir", sim.contentDir, "content folder (default: the build's)");
  simulate->add_option("--data-dir", sim.dataDir, "data directory (default: a scratch one)");
  simulate->add_option("--log", sim.log, "event log file (default: stdout)");
  simulate->add_flag("--trace-cars", sim.traceCars, "log every car after every frame");

  ScreenshotArguments shot;
  auto* screenshot =
      app.add_subcommand("screenshot", "draw a scene at a frame into a PNG, without a display");
  // One word is the picture, two are the scene and then the picture; none or three is a parse
  // error.
  screenshot
      ->add_option("OUT", shot.positional,
                   "[SCENE] OUT.png (SCENE: build-list name, content path or 'Demo'; "
                   "default: the first of the build list)")
      ->required()
      ->expected(1, 2);
  screenshot->add_option("--scene", shot.scene, "the scene, when not given before OUT.png");
  screenshot->add_option("--content-dir", shot.contentDir, "content folder (default: the build's)");
  screenshot->add_option("--data-dir", shot.dataDir, "data directory (default: the user's)");
  screenshot->add_option("--size", shot.size, "picture size WxH (default 1280x720)");
  screenshot->add_option("--frame", shot.frame, "frames to run before drawing (default 1)");
  screenshot->add_option("--touches", shot.touches,
                         "touch script played over those frames (docs/simulate.md)");
  screenshot->add_option("--place", shot.place,
                         "draw the scene in this place of content/scenery/places.json (a name, "
                         "or a story 0-9 for that story's place) instead of its own");

  std::string replayFile;
  auto* replay = app.add_subcommand("replay", "decode a touch recording");
  // Exactly one of info and export must follow, so "replay" alone is refused by the parser.
  replay->require_subcommand(1);
  auto* info = replay->add_subcommand("info", "easy flag, frame messages, samples per finger");
  info->add_option("FILE", replayFile, "recording (.dat)")->required();
  auto* exportCmd = replay->add_subcommand("export", "every sample as JSON");
  // Both verbs can share replayFile because only one of them can be parsed in a run.
  exportCmd->add_option("FILE", replayFile, "recording (.dat)")->required();

  // railbook bench: app/commands/BenchCommand.h, README "How to profile"
  BenchArguments benchArgs;
  auto* bench = app.add_subcommand(
      "bench", "time the puzzle stages headless: logic and drawing per frame against the budget");
  bench->allow_extras();  // refused by RunBenchCommand with exit code 1
  bench->add_option("--frames", benchArgs.frames, "timed frames per stage (default 300)");
  bench->add_option("--size", benchArgs.size, "screen size WxH (default 1280x720)");
  bench->add_option("--scene", benchArgs.scenes,
                    "a scene to time instead of the build list's puzzle stages and the generated "
                    "ones, or one of those: Generated68x31, Generated152x55 (repeatable)");
  bench->add_option("--content-dir", benchArgs.contentDir, "content folder (default: the build's)");

  // railbook check-content: app/commands/CheckContentCommand.h, README "For developers"
  CheckContentArguments checkArgs;
  auto* checkContent =
      app.add_subcommand("check-content",
                         "check that the content names only texts and sounds that are there, "
                         "that the stages are numbered in order and every scene runs headless");
  checkContent->add_option("--content-dir", checkArgs.contentDir,
                           "content folder (default: the build's)");
  checkContent->add_option("--frames", checkArgs.frames, "frames each scene runs (default 150)");

  // railbook autoplay: app/autoplay/Autoplay.h, docs/simulate.md
  AutoplayArguments autoArgs;
  auto* autoplay = app.add_subcommand(
      "autoplay", "play the whole game headless as a child would, one line per scene");
  autoplay->allow_extras();  // refused by RunAutoplayCommand with exit code 1
  autoplay->add_option("--from", autoArgs.from,
                       "build-list name or path of the scene to start at (default: boot)");
  autoplay->add_option("--data-dir", autoArgs.dataDir,
                       "preferences and recordings (default: a scratch one, a first start)");
  autoplay->add_option("--content-dir", autoArgs.contentDir,
                       "content folder (default: the build's)");
  autoplay->add_option("--size", autoArgs.size, "screen size WxH (default 1280x720)");

  try {
    // The parser takes the words last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The option variables are filled when this returns; nothing may read them earlier.
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // Help is not an error: it is printed and the exit code is 0.
    if (e.get_exit_code() == 0) return app.exit(e);
    return Fail(VerbOf(app, args), e.what());
  }

  // A verb tests true only when it was parsed, so the body runs for one verb at most. It must come
  // before the dispatch below, which reads the verb's variables.
  for (CLI::App* verb : {simulate, screenshot, replay, bench, checkContent, autoplay}) {
    if (!*verb) continue;
    // Needs its own handler because running an option's callback can throw after the parse above
    // has finished.
    try {
      if (auto moved = MoveLeadingOptions(app, *verb); !moved) {
        return Fail(verb->get_name(), moved.ErrorMessage());
      }
    } catch (const CLI::ParseError& e) {
      return Fail(verb->get_name(), e.what());
    }
  }
  // The nested verbs are tested instead of replay itself: a parsed replay has one of the two, so
  // it returns here.
  if (*info) return RunReplayCommand("info", replayFile);
  if (*exportCmd) return RunReplayCommand("export", replayFile);
  // The words the parser did not know go along, so that the command itself can refuse them.
  if (*simulate) return RunSimulateCommand(sim, simulate->remaining());
  if (*bench) return RunBenchCommand(benchArgs, bench->remaining());
  if (*checkContent) return RunCheckContentCommand(checkArgs);
  if (*autoplay) return RunAutoplayCommand(autoArgs, autoplay->remaining());
  if (*screenshot) {
    // Reading and running are separate steps here, so an error in the arguments is reported before
    // anything is drawn.
    auto request = ReadScreenshotArguments(shot);
    if (!request) return FailCommand("screenshot", request.ErrorMessage());
    return RunScreenshotCommand(*request);
  }

  // Reached only without a verb. Without --size the window keeps its own default; "800x600" sets
  // width 800 and height 600.
  if (!windowSize.empty()) {
    auto size = ParseSize(windowSize);
    if (!size) return Fail("", "--size: " + size.ErrorMessage());
    window.width = size->x;
    window.height = size->y;
  }
  return RunWindow(window);
}

}  // namespace app
