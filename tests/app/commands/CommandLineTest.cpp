/*
 * Runs whole command lines through RunCommandLine and checks how they end. A table of bad command
 * lines goes through one parameterised test, which expects exit code 1, nothing on stdout and
 * exactly one line on stderr that starts with railbook and, where a verb was recognised, that
 * verb. A separate test takes a good command line with options on both sides of the verb and reads
 * the log file it writes to see that the early options arrived.
 */
#include "app/commands/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDirectory.h"

namespace app {
namespace {

// One failing call and its complete error text. The text is compared in full, so rewording a
// message or moving a limit in the program means changing the matching rows here.
struct BadCommandLine {
  // Becomes the last part of the test's name, so it has to be unique in the table and hold only
  // letters and digits.
  const char* name;
  std::vector<std::string> args;
  const char* line;  // the one line on stderr, without its line break
};

// GoogleTest finds this through argument-dependent lookup when it prints a parameter; without it a
// failing case would show the struct as raw bytes.
void PrintTo(const BadCommandLine& c, std::ostream* os) { *os << c.name; }

class CommandLineErrorTest : public testing::TestWithParam<BadCommandLine> {};

TEST_P(CommandLineErrorTest, IsExitCodeOneAndOneLineNamingTheVerb) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = RunCommandLine(GetParam().args);
  // Both streams are fetched before the first check: a failure report goes to stdout and would
  // otherwise land in the captured text.
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  // Equality, not a search: a second line, such as a usage hint, would fail here.
  EXPECT_EQ(err, std::string(GetParam().line) + "\n");
  EXPECT_EQ(out, "");
}

// Limits are probed one step outside: 8193 against a side of at most 8192, 0 against a least side
// of 1, 10000001 against 10000000 frames. Bench counts frames from 1, simulate and screenshot from
// 0. The prefix names the verb even when the fault stands before it: --size 12 simulate is
// reported by railbook simulate, while --size 0x1 with no verb is reported by plain railbook.
// Faults in replay info and replay export are reported as railbook replay.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineErrorTest,
    testing::Values(
        // Options before the verb are the verb's, or refused.
        BadCommandLine{"AWindowOptionBeforeReplay",
                       {"--scene", "000002_Puzzle", "replay", "info", "r.dat"},
                       "railbook replay: --scene is not an option of replay"},
        BadCommandLine{"FullscreenBeforeScreenshot",
                       {"--fullscreen", "screenshot", "o.png"},
                       "railbook screenshot: --fullscreen is not an option of screenshot"},
        BadCommandLine{"DataDirBeforeBench",
                       {"--data-dir", "d", "bench"},
                       "railbook bench: --data-dir is not an option of bench"},
        BadCommandLine{"ASceneBeforeAndAfterTheVerb",
                       {"--scene", "A", "screenshot", "--scene", "B", "o.png"},
                       "railbook screenshot: --scene is given both before and after the verb"},
        BadCommandLine{"ABadSizeBeforeTheVerb",
                       {"--size", "12", "simulate"},
                       "railbook simulate: --size: size '12' is not WIDTHxHEIGHT in whole pixels "
                       "(like 1280x720)"},
        // The parser's own complaints, in the same form.
        BadCommandLine{"AMissingValue",
                       {"simulate", "--frames"},
                       "railbook simulate: --frames: 1 required TEXT missing"},
        BadCommandLine{"AnUnknownOptionBeforeTheVerb",
                       {"--fast", "simulate"},
                       "railbook simulate: The following argument was not expected: --fast"},
        BadCommandLine{"NoOutputFile", {"screenshot"}, "railbook screenshot: OUT is required"},
        BadCommandLine{"NoRecording", {"replay", "info"}, "railbook replay: FILE is required"},
        BadCommandLine{"NoReplayVerb", {"replay"}, "railbook replay: A subcommand is required"},
        BadCommandLine{"TwoRecordings",
                       {"replay", "export", "a.dat", "b.dat"},
                       "railbook replay: The following argument was not expected: b.dat"},
        BadCommandLine{"AnUnknownWord",
                       {"simulat"},
                       "railbook: The following argument was not expected: simulat"},
        BadCommandLine{"ABadWindowSize",
                       {"--size", "0x1"},
                       "railbook: --size: size '0x1': each side must be 1 to 8192 pixels"},
        // Sizes and frame counts have the same limits in every verb.
        BadCommandLine{"SimulateFramesPastTheLimit",
                       {"simulate", "--frames", "10000001"},
                       "railbook simulate: --frames '10000001': expected a whole number from 0 "
                       "to 10000000"},
        BadCommandLine{"ScreenshotFramePastTheLimit",
                       {"screenshot", "o.png", "--frame", "10000001"},
                       "railbook screenshot: --frame '10000001': expected a whole number from 0 "
                       "to 10000000"},
        BadCommandLine{"ScreenshotFrameNotANumber",
                       {"screenshot", "o.png", "--frame", "x"},
                       "railbook screenshot: --frame 'x': expected a whole number from 0 to "
                       "10000000"},
        BadCommandLine{"BenchFramesPastTheLimit",
                       {"bench", "--frames", "10000001"},
                       "railbook bench: --frames '10000001': expected a whole number from 1 to "
                       "10000000"},
        BadCommandLine{"SimulateSizeTooLarge",
                       {"simulate", "--size", "8193x100"},
                       "railbook simulate: --size: size '8193x100': each side must be 1 to 8192 "
                       "pixels"},
        BadCommandLine{"ScreenshotSizeTooLarge",
                       {"screenshot", "o.png", "--size", "8193x100"},
                       "railbook screenshot: --size: size '8193x100': each side must be 1 to "
                       "8192 pixels"},
        BadCommandLine{"BenchSizeTooLarge",
                       {"bench", "--size", "8193x100"},
                       "railbook bench: --size: size '8193x100': each side must be 1 to 8192 "
                       "pixels"},
        BadCommandLine{"ASceneBeforeAutoplay",
                       {"--scene", "Title", "autoplay"},
                       "railbook autoplay: --scene is not an option of autoplay"},
        BadCommandLine{"AutoplaySizeTooLarge",
                       {"autoplay", "--size", "8193x100"},
                       "railbook autoplay: --size: size '8193x100': each side must be 1 to "
                       "8192 pixels"},
        BadCommandLine{"AutoplayWithAnOptionItDoesNotHave",
                       {"autoplay", "--frames", "30"},
                       "railbook autoplay: unknown argument '--frames'"},
        BadCommandLine{"AnUnreadableRecording",
                       {"replay", "info", "/nonexistent/r.dat"},
                       "railbook replay: /nonexistent/r.dat: cannot open '/nonexistent/r.dat': "
                       "No such file or directory"}),
    [](const testing::TestParamInfo<BadCommandLine>& info) { return info.param.name; });

TEST(CommandLineTest, OptionsBeforeTheVerbApplyToIt) {
  test::TempDirectory dir("command-line");
  const std::string log = (dir.Path() / "log.jsonl").string();
  testing::internal::CaptureStdout();
  // Scene and size stand before the verb, frames and log after it, so one run shows that both
  // groups reach simulate.
  const int code = RunCommandLine(
      {"--scene", "Demo", "--size", "320x180", "simulate", "--frames", "1", "--log", log});
  // The text is not needed, but the capture must end before the ASSERT can leave the test, or
  // stdout would stay redirected.
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(code, 0);
  std::ifstream in(log);
  std::string first;
  // The first line is a complete JSON document by itself and records the scene and size of the
  // run.
  std::getline(in, first);
  const auto start = nlohmann::json::parse(first);
  EXPECT_EQ(start["scene"], "Demo");
  EXPECT_EQ(start["size"], nlohmann::json::array({320, 180}));
}

}  // namespace
}  // namespace app
