/*
 * Checks the text summary and the JSON export of a replay recording. Fixture reads a stored
 * recording from disk and decodes it, while the wrapping test builds its recording by hand; the
 * results are then searched for single lines or parsed back and compared field by field.
 */
#include "game/input/ReplaySummary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/io/AtomicFile.h"

namespace game {
namespace {

ReplayRecording Fixture(const char* name) {
  auto bytes =
      engine::ReadFileBytes(std::string(RAILBOOK_FIXTURES_DIR) + "/replay/" + name, 1 << 20);
  EXPECT_TRUE(bytes.Ok());
  auto decoded = DecodeRecording(*bytes);
  EXPECT_TRUE(decoded.Ok());
  // A failed decode has already been reported above; the empty recording lets the calling test run
  // on without reading a missing result.
  return decoded.Ok() ? *decoded : ReplayRecording{};
}

TEST(ReplaySummaryTest, DescribesTheDragFixture) {
  const std::string text = DescribeRecording(Fixture("drag.dat"));
  EXPECT_NE(text.find("easy: false"), std::string::npos);
  EXPECT_NE(text.find("frame messages: 32"), std::string::npos);
  EXPECT_NE(text.find("finger 0: 32 samples"), std::string::npos);
  EXPECT_NE(text.find("finger 1: 2 samples"), std::string::npos);
  EXPECT_NE(text.find("first frame: 10"), std::string::npos);
  EXPECT_NE(text.find("last frame: 41"), std::string::npos);
}

TEST(ReplaySummaryTest, FrameNumbersAreShownAsTheReplayCountsThem) {
  // 69,051 ticks: the stored numbers wrapped round once.
  ReplayRecording recording;
  recording.frames = {{{65530, 0, 0, 1, 1}}, {{3, 0, 1, 2, 2}}, {{3515, 0, 3, 2, 2}}};
  const std::string text = DescribeRecording(recording);
  // The newline in the searched text pins the end of the number, so a longer number starting with
  // 65530 would not match.
  EXPECT_NE(text.find("first frame: 65530\n"), std::string::npos) << text;
  EXPECT_NE(text.find("last frame: 69051\n"), std::string::npos) << text;
}

TEST(ReplaySummaryTest, ExportsEverySample) {
  const auto json = nlohmann::json::parse(ExportRecordingJson(Fixture("small.dat")));
  EXPECT_EQ(json["easy"], false);
  // Must stop the test on a mismatch, since indexing a const JSON array past its end is not
  // checked.
  ASSERT_EQ(json["frames"].size(), 2u);
  EXPECT_EQ(json["frames"][1][1]["touchIndex"], 2);
  // 360.25 has an exact binary form, so comparing for equality is sound here.
  EXPECT_EQ(json["frames"][0][0]["positionY"], 360.25);
}

TEST(ReplaySummaryTest, EmptyRecordingHasNoFrameRange) {
  const std::string text = DescribeRecording(Fixture("empty.dat"));
  EXPECT_NE(text.find("easy: true"), std::string::npos);
  EXPECT_EQ(text.find("first frame"), std::string::npos);
}

}  // namespace
}  // namespace game
