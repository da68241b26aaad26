/*
 * Checks the guard that refuses to write an output over an input file. Each case builds an output
 * path beside an existing recording, passes it to CheckOutputIsNoInput with two named inputs, and
 * expects a refusal when the path leads to the recording itself, however it is spelled or linked.
 * A copy or a new file must pass.
 */
#include "app/commands/CommandArguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "support/TempDirectory.h"

namespace app {
namespace {

namespace fs = std::filesystem;

struct OutputCase {
  // Also the suffix of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // Makes the output path next to the input dir/r.dat; gives the path to write.
  std::function<fs::path(const fs::path& dir)> output;
  bool refused;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class OutputOverInputTest : public testing::TestWithParam<OutputCase> {
 protected:
  test::TempDirectory dir_{"output-input"};
};

TEST_P(OutputOverInputTest, AnOutputThatIsAnInputIsRefused) {
  const fs::path input = dir_.Path() / "r.dat";
  std::ofstream(input) << "recording";
  // The case that goes through sub/.. needs sub on disk for the system to resolve it.
  fs::create_directories(dir_.Path() / "sub");
  // Runs after the input is written, because the link and copy cases need an existing file.
  const fs::path output = GetParam().output(dir_.Path());
  const engine::Status checked =
      CheckOutputIsNoInput("--log", output, {{"--script", ""}, {"--recording", input}});
  EXPECT_EQ(!checked.Ok(), GetParam().refused);
  if (GetParam().refused) {
    // The message keeps the output as it was given: the symbolic link case names link.dat as the
    // output, not its target.
    EXPECT_EQ(checked.ErrorMessage(), "--log " + output.string() + " is the file of --recording (" +
                                          input.string() + "): writing it would destroy the input");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputOverInputTest,
    testing::Values(OutputCase{"TheSamePath", [](const fs::path& d) { return d / "r.dat"; }, true},
                    OutputCase{"AnotherPath",
                               [](const fs::path& d) { return d / "sub" / ".." / "r.dat"; }, true},
                    OutputCase{"ASymbolicLink",
                               [](const fs::path& d) {
                                 fs::create_symlink(d / "r.dat", d / "link.dat");
                                 return d / "link.dat";
                               },
                               true},
                    OutputCase{"AHardLink",
                               [](const fs::path& d) {
                                 // Both names are equally real here, so resolving the path alone
                                 // would not reveal the match.
                                 fs::create_hard_link(d / "r.dat", d / "hard.dat");
                                 return d / "hard.dat";
                               },
                               true},
                    OutputCase{"ACopy",
                               [](const fs::path& d) {
                                 fs::copy_file(d / "r.dat", d / "copy.dat");
                                 return d / "copy.dat";
                               },
                               false},
                    OutputCase{"ANewFile", [](const fs::path& d) { return d / "log.jsonl"; },
                               false}),
    [](const testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

}  // namespace
}  // namespace app
