/*
 * Builds a scene with a speaker and a speech balloon from JSON, steps the world and checks when
 * the text shows, how fast it types and when the balloon goes away. The fixture sets up the rows,
 * the services and a main camera, and Build adds the scene, so it has to be called before the step
 * helpers. Time is counted in world steps, 30 to the second. Whether the balloon still stands is
 * asked by name, because the kept pointers end with it.
 */
#include "game/story/SpeechBalloon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchDevice.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Image.h"
#include "game/flow/GameModeBase.h"
#include "game/input/InputUtility.h"
#include "game/story/StoryComponents.h"
#include "tests/game/story/RubyTestScene.h"

namespace game {
namespace {

// "Together" has 20 characters once its ruby markup and colour tag are gone.
constexpr const char* kRows = R"(
    {"Name": "Together", "ja": "<color=#FF0000>[駅:えき]</color>まで いっしょに いこうね！ みんなで", "en": "x"},
    {"Name": "Bye", "ja": "またね", "en": "x"},)";

constexpr int kFps = 30;

class SpeechBalloonTest : public ::testing::Test {
 protected:
  SpeechBalloonTest() : scene(kRows) {
    // EasyMode is static and outlives a test, so the state is reset both here and in the
    // destructor.
    GameModeBase::ResetStaticState();
    RegisterStoryComponents(scene.world.Service<engine::ComponentRegistry>());
    TextData::Create();
    InputUtility::Create();
    engine::GameObject& cameraObject = scene.world.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    cameraObject.AddComponent<engine::Camera>();
  }
  ~SpeechBalloonTest() override { GameModeBase::ResetStaticState(); }

  // A speaker, and a balloon with a rich text child whose text is the first text id.
  void Build(const std::string& balloonFields, const std::string& firstId = "Together") {
    const std::string file = R"({"objects": [
      {"name": "Speaker", "transform": {"position": [1, 0, 0]}},
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay"}}],
       "children": [{"name": "Balloon", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [400, 160]}},
          {"type": "Image"},
          {"type": "SpeechBalloon", "fields": )" +
                             balloonFields + R"(}],
        "children": [{"name": "Text", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [360, 120]}},
          {"type": "RichText", "fields": {"text": ")" +
                             firstId + R"(", "fontSize": 40}},
          {"type": "RubyTextPro"}]}]}]}]})";
    const auto content = engine::ContentContext::Of(scene.world);
    auto document = engine::SceneFile::Load(file, "balloon.scene.json", content);
    ASSERT_TRUE(document.Ok()) << document.ErrorMessage();
    auto roots = engine::SceneFile::Instantiate(document.Value(), scene.world,
                                                scene.world.ActiveScene(), content);
    ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
    speaker = &scene.world.Find("Speaker")->GetTransform();
    engine::GameObject* balloon = scene.world.Find("Balloon");
    // Raw pointers into the world: image and text are good only as long as the balloon stands.
    image = balloon->GetComponent<engine::Image>();
    text = balloon->GetTransform().GetChild(0).GetGameObject().GetComponent<engine::RichText>();
  }

  // Steps until the balloon's text shows (typing begins); false if it never does.
  bool StepUntilShown(int limit = 6 * kFps) {
    for (int i = 0; i < limit; ++i) {
      scene.Steps(1);
      // Comes before the use of text, which is gone once the balloon is destroyed.
      if (!Alive()) return false;
      if (text->GetGameObject().ActiveInHierarchy()) return true;
    }
    return false;
  }
  // Steps until every character shows; the frames it took.
  int StepUntilTyped(int count, int limit = 10 * kFps) {
    // Counts from 1, so the result is the number of steps taken, and a test can tell the -1 of a
    // timeout by asking for more than 0.
    for (int i = 1; i <= limit; ++i) {
      scene.Steps(1);
      if (text->VisibleCharacterCount() >= count) return i;
    }
    return -1;
  }

  bool Alive() const { return scene.world.Find("Balloon") != nullptr; }

  void Tap() {
    auto& touches = scene.world.Service<engine::TouchDevice>();
    touches.Press(0, {640, 360});
    // A step between press and release, so that the touch is down for one frame and lifted in the
    // next.
    scene.Steps(1);
    touches.Release(0);
    scene.Steps(1);
  }

  test::RubyTestScene scene;
  engine::Transform* speaker = nullptr;
  engine::Image* image = nullptr;
  engine::RichText* text = nullptr;
};

TEST_F(SpeechBalloonTest, TwentyPlainCharactersTypeInOnePointEightSeconds) {
  Build("{}");
  ASSERT_TRUE(StepUntilShown());
  EXPECT_EQ(image->GetColor(), engine::Color::White());
  EXPECT_EQ(text->PlainText(), "駅まで いっしょに いこうね！ みんなで");
  EXPECT_EQ(text->VisibleCharacterCount(), 0);
  const int frames = StepUntilTyped(20);
  // Half a character before the end the count rounds up to 20; markup or tags counted
  // would make it slower.
  EXPECT_GE(frames, static_cast<int>(1.75f * kFps));
  // 20 characters in 1.8 seconds is 0.09 each. At 30 steps a second the allowed range is 52 to 55
  // steps: 1.75 * 30 = 52.5 is cut to 52, and 54 gets one more.
  EXPECT_LE(frames, static_cast<int>(1.8f * kFps) + 1);
  scene.Steps(10);
  EXPECT_EQ(text->VisibleCharacterCount(), 20);
}

TEST_F(SpeechBalloonTest, ALoneSpeechLeavesOnlyOnceItsSpeakerHasMovedAndASecondHasPassed) {
  Build(R"({"speaker": {"ref": "Speaker"}})");
  ASSERT_TRUE(StepUntilShown());
  ASSERT_GT(StepUntilTyped(20), 0);
  scene.Steps(3 * kFps);
  EXPECT_TRUE(Alive());  // the speaker stands still
  speaker->SetPosition({2.0f, 0.0f, 0.0f});
  // The one-second wait already ran out during the 90 steps above, so the move alone releases the
  // balloon.
  scene.Steps(2);
  EXPECT_FALSE(Alive());
}

TEST_F(SpeechBalloonTest, ASpeakerMovingWhileTypingStillLeavesASecondAfterTheTyping) {
  Build(R"({"speaker": {"ref": "Speaker"}})");
  ASSERT_TRUE(StepUntilShown());
  speaker->SetPosition({2.0f, 0.0f, 0.0f});
  ASSERT_GT(StepUntilTyped(20), 0);
  // 27 steps after the last character the balloon still stands, after 32 it is gone, which puts
  // the end near the 30 of one second.
  scene.Steps(kFps - 3);
  EXPECT_TRUE(Alive());
  scene.Steps(5);
  EXPECT_FALSE(Alive());
}

TEST_F(SpeechBalloonTest, AListWaitsForATapBetweenSpeechesAndKeepsTheLastWhenAsked) {
  // The first speech is the text child's own id, Together; speechList holds those that follow it.
  Build(R"({"speaker": {"ref": "Speaker"}, "isKeepLastSpeech": true,
            "speechList": [{"speaker": {"ref": "Speaker"}, "text": "Bye"}]})");
  ASSERT_TRUE(StepUntilShown());
  ASSERT_GT(StepUntilTyped(20), 0);
  scene.Steps(2 * kFps);
  EXPECT_EQ(text->PlainText(), "駅まで いっしょに いこうね！ みんなで");  // no tap yet
  Tap();
  EXPECT_EQ(text->PlainText(), "またね");
  // Waits for the three characters of またね, so that the next tap comes after the typing.
  ASSERT_GT(StepUntilTyped(3), 0);
  Tap();
  scene.Steps(kFps);
  // Nothing follows the last speech, and isKeepLastSpeech keeps the balloon past this tap and
  // another 30 steps.
  EXPECT_TRUE(Alive());
}

struct EasyCase {
  const char* name;
  bool easyMode;
  bool atEasy;
  bool shows;
};

void PrintTo(const EasyCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a Test, so the parameter comes through WithParamInterface instead of
// TestWithParam.
class SpeechBalloonEasyTest : public SpeechBalloonTest,
                              public ::testing::WithParamInterface<EasyCase> {};

TEST_P(SpeechBalloonEasyTest, ShowsInEasyModeOnlyWhenAllowed) {
  // Set after the constructor's reset and before the balloon exists.
  GameModeBase::EasyMode = GetParam().easyMode;
  Build(std::string(R"({"isSpeechAtEasy": )") + (GetParam().atEasy ? "true" : "false") + "}");
  EXPECT_EQ(StepUntilShown(), GetParam().shows);
  // StepUntilShown is false both for a destroyed balloon and for one that stays hidden for 180
  // steps; this tells them apart.
  EXPECT_EQ(Alive(), GetParam().shows);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeechBalloonEasyTest,
                         ::testing::Values(EasyCase{"NormalModeNotAtEasy", false, false, true},
                                           EasyCase{"EasyModeAtEasy", true, true, true},
                                           EasyCase{"EasyModeNotAtEasy", true, false, false}),
                         [](const ::testing::TestParamInfo<EasyCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace game
