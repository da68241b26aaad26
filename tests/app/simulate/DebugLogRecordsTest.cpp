/*
 * Checks how DebugLogRecords copies engine warnings and errors into the event log. Messages are
 * held until Open, stamped with the current frame and still passed on to the sink that was there
 * before; recording ends when the object is destroyed.
 */
#include "app/simulate/DebugLogRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/simulate/EventLog.h"
#include "engine/core/Log.h"

namespace app {
namespace {

// captured_ is built before a test creates its records, so it is the sink they find and pass
// messages on to. Records are locals of each test and are gone before log_ and lines_.
class DebugLogRecordsTest : public testing::Test {
 protected:
  engine::ScopedLogCapture captured_;  // the sink before the records
  std::vector<std::string> lines_;
  EventLog log_{[this](std::string_view line) { lines_.emplace_back(line); }};
};

TEST_F(DebugLogRecordsTest, WarningsAndErrorsBecomeRecordsAtTheFrameSet) {
  DebugLogRecords records(log_);
  records.Open();
  records.SetFrame(2);
  engine::Log::Info("not logged");
  engine::Log::Error("the stage has no rail");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0],
            R"({"frame":2,"type":"log","level":"error","message":"the stage has no rail"})");
  // The sink that was there still hears everything.
  EXPECT_TRUE(captured_.Contains("not logged"));
  EXPECT_TRUE(captured_.Contains("the stage has no rail"));
}

TEST_F(DebugLogRecordsTest, WhatComesBeforeOpenIsHeldUntilThen) {
  DebugLogRecords records(log_);
  engine::Log::Warning("preferences file moved aside");
  EXPECT_TRUE(lines_.empty());
  // The start line is written before Open, so the held warning must come second, at frame 0
  // because SetFrame was not called.
  log_.Write(0, "start");
  records.Open();
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(
      lines_[1],
      R"({"frame":0,"type":"log","level":"warning","message":"preferences file moved aside"})");
}

TEST_F(DebugLogRecordsTest, NothingIsRecordedOnceTheyAreGone) {
  {
    DebugLogRecords records(log_);
    records.Open();
  }
  engine::Log::Error("after the run");
  EXPECT_TRUE(lines_.empty());
  EXPECT_TRUE(captured_.Contains("after the run"));
}

}  // namespace
}  // namespace app
