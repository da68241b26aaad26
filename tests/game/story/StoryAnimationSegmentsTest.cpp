#include "game/story/StoryAnimationSegments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "game/devtools/SimulationEvents.h"
#include "tests/game/scenery/SceneryTestSupport.h"

namespace game {
namespace {

// A 7-second story picture named like its scene, as a story stage has it.
constexpr const char* kStoryPicture = R"({"layers": [{"states": [
  {"name": "Idle", "default": true, "loop": true, "length": 1},
  {"name": "000004_Story", "length": 7}]}]})";

// The game mode that owns the segments in a story stage.
class Host : public engine::Component {};

class StoryAnimationSegmentsTest : public ::testing::Test {
 protected:
  void SetUp() override { world.SetTargetFrameRate(30); }

  float Played() const {
    const auto info = animator.GetCurrentAnimatorStateInfo(0);
    return info.normalizedTime * info.length;
  }
  // Steps until the animator holds still; the seconds played then. Fails after 10 s.
  float RunToStop() {
    for (int frame = 0; frame < 300 && animator.IsEnabled(); ++frame) world.Step();
    EXPECT_FALSE(animator.IsEnabled()) << "the picture never stopped";
    return Played();
  }
  void Begin() {
    segments.Start(animator, "000004_Story");
    world.Step();
    segments.Hold(host);
  }

  engine::World world;
  engine::GameObject& picture = world.CreateGameObject("StoryAnimation");
  engine::Animator& animator = test::AddAnimator(picture, kStoryPicture);
  engine::GameObject& mode = world.CreateGameObject("GameMode");
  Host& host = mode.AddComponent<Host>();
  StoryAnimationSegments segments;
};

TEST_F(StoryAnimationSegmentsTest, StartsTheStateNamedLikeTheSceneAndReadsItsLength) {
  Begin();
  EXPECT_EQ(test::StateOf(animator), "000004_Story");
  EXPECT_FLOAT_EQ(segments.AnimationLength(), 7.0f);
  EXPECT_FLOAT_EQ(segments.NextTime(), 2.0f);
}

TEST_F(StoryAnimationSegmentsTest, ThreeLinesStopNearTwoFourSixAndRestartAtTheMarks) {
  // Frames of 0.07 s never land on a mark, so a stop and a restart from where the picture
  // stopped would show.
  const float frame = 0.07f;
  segments.Start(animator, "000004_Story");
  world.Step(frame);
  segments.Hold(host);
  auto runToStop = [&] {
    for (int i = 0; i < 300 && animator.IsEnabled(); ++i) world.Step(frame);
    EXPECT_FALSE(animator.IsEnabled()) << "the picture never stopped";
    return Played();
  };
  std::vector<float> stops;
  std::vector<float> restarts;
  stops.push_back(runToStop());
  for (int line = 0; line < 2; ++line) {
    segments.PlayNext();
    restarts.push_back(Played());
    stops.push_back(runToStop());
  }
  ASSERT_EQ(stops.size(), 3u);
  for (size_t i = 0; i < stops.size(); ++i) {
    const float mark = 2.0f * static_cast<float>(i + 1);
    // Held on the last frame before the mark: never past it, less than a frame short.
    EXPECT_LE(stops[i], mark + 1e-4f) << "stop " << i;
    EXPECT_GT(stops[i], mark - frame - 1e-4f) << "stop " << i;
  }
  ASSERT_EQ(restarts.size(), 2u);
  EXPECT_NEAR(restarts[0], 2.0f, 1e-5f);
  EXPECT_NEAR(restarts[1], 4.0f, 1e-5f);
  EXPECT_FLOAT_EQ(segments.NextTime(), 6.0f);
}

TEST_F(StoryAnimationSegmentsTest, AHeldPictureStaysStillFrameAfterFrame) {
  Begin();
  const float stop = RunToStop();
  for (int i = 0; i < 45; ++i) world.Step();
  EXPECT_FLOAT_EQ(Played(), stop);
  EXPECT_FALSE(animator.IsEnabled());
}

TEST_F(StoryAnimationSegmentsTest, TheCheckUsesTheLastFramesDuration) {
  // At 15 frames a second the picture stops a whole 1/15 s frame before passing the mark.
  world.SetTargetFrameRate(15);
  Begin();
  const float stop = RunToStop();
  EXPECT_LE(stop, 2.0f + 1e-4f);
  EXPECT_GT(stop, 2.0f - 1.0f / 15.0f - 1e-4f);
}

TEST_F(StoryAnimationSegmentsTest, TheCheckEndsWithItsOwner) {
  Begin();
  world.DestroyImmediate(mode);
  for (int i = 0; i < 90; ++i) world.Step();
  EXPECT_TRUE(animator.IsEnabled());
  EXPECT_GT(Played(), 2.5f);
}

TEST_F(StoryAnimationSegmentsTest, LogsEachStopAndEachReleasedSegment) {
  std::vector<std::string> log;
  auto previous =
      SimulationEvents::SetSink([&](std::string_view type, const SimulationEvents::Fields& fields) {
        std::string line(type);
        for (const auto& field : fields) {
          if (const double* number = std::get_if<double>(&field.value)) {
            line += " " + field.key + "=" + std::to_string(static_cast<int>(*number + 0.5));
          }
        }
        log.push_back(line);
      });
  Begin();
  RunToStop();
  segments.PlayNext();
  RunToStop();
  SimulationEvents::SetSink(previous);
  EXPECT_EQ(log, (std::vector<std::string>{"story_segment_stop time=2 mark=2",
                                           "story_segment_play from=2",
                                           "story_segment_stop time=4 mark=4"}));
}

}  // namespace
}  // namespace game
