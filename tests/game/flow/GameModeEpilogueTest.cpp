/*
 * Runs the epilogue from its first lines to the tap that asks for the title, checking texts,
 * voices, fades and the picture animation against the clock. The fixture rebuilds the scene under
 * the name Epilogue and lists four text ids for the mode to show. Each test starts from that fresh
 * scene and steps it by whole seconds. Since the ids have no voice clips, the voices are read back
 * from the captured log.
 */
#include "game/flow/GameModeEpilogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"
#include "tests/game/flow/EndingTestSupport.h"

namespace game {
namespace {

using ending_test::EndingWorld;

constexpr int kFramesPerSecond = 30;

// The epilogue scene of the shipped pictures, with four text ids the table lacks (so each
// shows its id and speaks without a clip).
class GameModeEpilogueTest : public testing::Test {
 protected:
  GameModeEpilogueTest() {
    engine::World& w = world.stage.world;
    engine::Scene& scene = w.CreateScene("Epilogue", "Scenes/Epilogue.scene.json");
    // The loop reads the roots of the scene that is active now, so it must run before
    // SetActiveScene; afterwards it would look at the new scene instead.
    for (engine::GameObject* root : w.ActiveScene().RootObjects()) w.MoveToScene(*root, scene);
    w.SetActiveScene(scene);
    world.stage.Build();
    world.stage.Instantiate(R"({"objects": [
      {"name": "Pictures", "components": [{"type": "Animator",
        "fields": {"controller": "Scenes/Ending/Epilogue.controller.json"}}],
       "children": [{"name": "Friends"}, {"name": "Left", "children": [{"name": "Crown"}]},
                    {"name": "Right", "children": [{"name": "Crown"}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Lines", "components": [{"type": "RichText"}, {"type": "RubyTextPro"},
                                         {"type": "CanvasGroup"}],
         "children": [{"name": "Line1", "components": [{"type": "RichText"}, {"type": "RubyTextPro"}]},
                      {"name": "Line2", "components": [{"type": "RichText"}, {"type": "RubyTextPro"}]}]},
        {"name": "Final", "components": [{"type": "RichText"}, {"type": "RubyTextPro"},
                                         {"type": "CanvasGroup", "fields": {"alpha": 0}}]}]},
      {"name": "GameMode", "components": [{"type": "GameModeEpilogue", "fields": {
        "textIds": ["EpiA", "EpiB", "EpiC", "EpiD"],
        "textUI0": {"ref": "Canvas/Lines"}, "textUI1": {"ref": "Canvas/Lines/Line1"},
        "textUI2": {"ref": "Canvas/Lines/Line2"}, "textCenterUI": {"ref": "Canvas/Final"},
        "storyAnimation": {"ref": "Pictures"}}}]}]})");
  }
  // A missing object fails the test but still yields a valid reference, to a new empty object, so
  // the test can run on. Shown then answers "(no text)", as that object has no RichText.
  engine::GameObject& Object(const std::string& name) {
    engine::GameObject* found = world.stage.world.Find(name);
    if (!found) ADD_FAILURE() << "no object " << name;
    return found ? *found : world.stage.world.CreateGameObject(name);
  }
  std::string Shown(const std::string& name) {
    const auto* text = Object(name).GetComponent<engine::RichText>();
    return text ? text->GetText() : "(no text)";
  }
  // The voices asked for so far, in order: none has a clip, so each is said once.
  std::vector<std::string> Voices() const {
    std::vector<std::string> voices;
    for (const std::string& line : log.Lines()) {
      const auto at = line.find("no voice clip named \"");
      if (at == std::string::npos) continue;
      const auto from = at + std::string("no voice clip named \"").size();
      // Takes what stands between the opening quote and the next one: a line with no voice clip
      // named "EpiA" gives EpiA.
      voices.push_back(line.substr(from, line.find('"', from) - from));
    }
    return voices;
  }

  // Declared before world, so it is already capturing while the world is constructed and outlives
  // it on the way down.
  engine::ScopedLogCapture log;
  EndingWorld world;
};

TEST_F(GameModeEpilogueTest, TheFinalLineShowsTheFourthTextWithTheSecondLinesVoice) {
  world.stage.Step(kFramesPerSecond);
  EXPECT_EQ(Shown("Lines"), "EpiA");
  EXPECT_EQ(Shown("Line1"), "EpiB");
  EXPECT_EQ(Shown("Line2"), "EpiC");
  EXPECT_EQ(Voices(), std::vector<std::string>{"EpiA"});
  EXPECT_EQ(Shown("Final"), "");

  // 0.5 s, then 18.7 s of the first picture and 2.8 s of quiet.
  world.stage.Step(21 * kFramesPerSecond);
  // 1 + 21 = 22 s have been stepped, and 0.5 + 18.7 + 2.8 = 22.0: the fourth text is still due at
  // this point and must come within the next second.
  EXPECT_EQ(Shown("Final"), "");
  world.stage.Step(kFramesPerSecond);
  EXPECT_EQ(Shown("Final"), "EpiD");
  // Four texts but two voices so far: EpiA came with the first lines, and the final line asks for
  // EpiB although it shows EpiD.
  EXPECT_EQ(Voices(), (std::vector<std::string>{"EpiA", "EpiB"}));
  world.stage.Step(2 * kFramesPerSecond);
  EXPECT_NEAR(Object("Final").GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f, 1e-3f);
  const auto lines = world.EventsOf("epilogue_line");
  ASSERT_EQ(lines.size(), 4u);
  // The first three line events belong to the opening texts, so index 3 is the final one.
  EXPECT_EQ(lines[3].Field("object"), "Final");
  EXPECT_EQ(lines[3].Field("id"), "EpiD");
}

TEST_F(GameModeEpilogueTest, TheFirstLinesFadeInHoldAndFadeOut) {
  auto* group = Object("Lines").GetComponent<engine::CanvasGroup>();
  world.stage.Step(kFramesPerSecond);
  // One second in, the fade is under way: a group shown at once would already be at 1, one that
  // had not begun would be at 0.
  EXPECT_GT(group->Alpha(), 0.2f);
  EXPECT_LT(group->Alpha(), 1.0f);
  world.stage.Step(10 * kFramesPerSecond);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  // This reaches 23 s, about a second after the final line is due, when the first lines must be
  // gone.
  world.stage.Step(12 * kFramesPerSecond);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
}

TEST_F(GameModeEpilogueTest, ThePicturesHoldAtTwoSecondsUntilTheFinalLine) {
  auto* pictures = Object("Pictures").GetComponent<engine::Animator>();
  world.stage.Step(3 * kFramesPerSecond);
  EXPECT_FALSE(pictures->IsEnabled());
  // Multiplying by 4 turns the normalized time into seconds of a 4 s animation, so a hold at 2 s
  // is 0.5. The tolerance of 0.05 s leaves room for one frame of about 0.033 s.
  EXPECT_NEAR(pictures->GetCurrentAnimatorStateInfo(0).normalizedTime * 4.0f, 2.0f, 0.05f);
  world.stage.Step(20 * kFramesPerSecond);
  EXPECT_TRUE(pictures->IsEnabled());
  // At 23 s the animation has been running again for about a second, so it must be past the hold
  // but short of its end.
  const float played = pictures->GetCurrentAnimatorStateInfo(0).normalizedTime * 4.0f;
  EXPECT_GT(played, 2.0f);
  EXPECT_LT(played, 4.0f);
}

TEST_F(GameModeEpilogueTest, ATapAfterTheFinalLineAsksForTheTitle) {
  world.stage.Step(23 * kFramesPerSecond);
  // Checked before the tap as well, so that the message below can be put down to the tap and not
  // to the mode moving on by itself.
  EXPECT_FALSE(log.Contains("Scene transition to 'Title' failed"));
  world.stage.Tap({-13.0f, 0.0f, 0.4f});
  // The title is not built yet: the request is refused and the epilogue stays.
  EXPECT_TRUE(log.Contains("Scene transition to 'Title' failed: no scene 'Title'"));
  EXPECT_EQ(world.ActiveScene(), "Epilogue");
}

}  // namespace
}  // namespace game
