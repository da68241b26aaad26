/*
 * Checks EventLog's output and its handling of failed writes, first with a sink made of lambdas
 * and then with real files. A failure is not thrown from Write: it is kept and can be read from
 * Failure or from the status that Finish returns.
 */
#include "app/simulate/EventLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDirectory.h"

namespace app {
namespace {

TEST(EventLogTest, TheFirstFailedWriteIsKeptAndNothingIsWrittenAfterIt) {
  std::vector<std::string> lines;
  EventLog log(
      [&lines](std::string_view line) -> engine::Status {
        // Takes the first line and refuses the next, so frame 2 is the write that fails.
        if (lines.size() == 1) return engine::Fail("No space left on device");
        lines.emplace_back(line);
        return engine::Done{};
      },
      [] { return engine::Status(engine::Done{}); }, "the disk");
  log.Write(1, "start");
  EXPECT_FALSE(log.Failure().has_value());
  log.Write(2, "clear");
  log.Write(3, "final");
  EXPECT_EQ(lines.size(), 1u);
  // Only lines that the sink accepted are counted.
  EXPECT_EQ(log.LineCount(), 1);
  ASSERT_TRUE(log.Failure().has_value());
  EXPECT_EQ(*log.Failure(), "cannot write the event log to the disk: No space left on device");
  // The closing function succeeds, yet Finish still returns the earlier write failure.
  const engine::Status finished = log.Finish();
  ASSERT_FALSE(finished.Ok());
  EXPECT_EQ(finished.ErrorMessage(), *log.Failure());
}

TEST(EventLogTest, AFileHoldsEveryLineOnceFinished) {
  test::TempDirectory dir("event-log");
  const std::filesystem::path file = dir.Path() / "log.jsonl";
  auto log = EventLog::ToFile(file);
  ASSERT_TRUE(log.Ok()) << log.ErrorMessage();
  for (int frame = 0; frame < 5000; ++frame) log->Write(frame, "cars");
  // Finish comes before reading, since lines may still be buffered until then.
  ASSERT_TRUE(log->Finish().Ok());
  std::ifstream in(file);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    EXPECT_EQ(line, R"({"frame":)" + std::to_string(count) + R"(,"type":"cars"})");
    ++count;
  }
  EXPECT_EQ(count, 5000);
}

TEST(EventLogTest, AFileOnAFullDiskFailsWithTheSystemsReason) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Linux lets this device be opened but fails writes to it with a no-space error, so ToFile
  // succeeds and the test looks for the error once Finish has run.
  auto log = EventLog::ToFile("/dev/full");
  ASSERT_TRUE(log.Ok()) << log.ErrorMessage();
  log->Write(0, "start");
  const engine::Status finished = log->Finish();
  ASSERT_FALSE(finished.Ok());
  EXPECT_EQ(finished.ErrorMessage(),
            "cannot write the event log to /dev/full: No space left on device");
}

}  // namespace
}  // namespace app
