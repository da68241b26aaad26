/*
 * Plays story clips through a TimelinePlayer and checks what they do to the scene frame by frame.
 * A balloon clip pauses its director when it starts, types its text, and lets the director go on
 * once the voice has ended and a tap closes the balloon; a train clip eases a car to a target. The
 * last fixture takes the other way in: it writes clips as timeline JSON, loads a scene that refers
 * to them, and checks the fields read or the error reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/ui/Text.h"
#include "game/devtools/SimulationEvents.h"
#include "game/input/InputUtility.h"
#include "game/story/BalloonPlayableAsset.h"
#include "game/story/MoveTrainPlayableAsset.h"
#include "game/story/StoryComponents.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/game/trains/TrainTestSupport.h"

namespace game {
namespace {

using engine::TimelinePlayer;

constexpr const char* kLine = "あいうえお かきくけこ";
// kLine with a full-width space for each kana and the plain space kept, so it breaks and measures
// like the final text.
constexpr const char* kBlank = "　　　　　 　　　　　";

// One timeline track holding one clip, bound in code.
void PlayOne(TimelinePlayer& player, std::shared_ptr<const engine::PlayableAsset> clip, float start,
             float duration) {
  engine::BoundTrack track{"Track", engine::TrackKind::Clip, {{start, duration, std::move(clip)}}};
  player.SetTimeline(nullptr, {std::move(track)});
}

// A balloon (text child 0, arrow child 1, an audio source) and a director, at 30 fps.
class BalloonClipTest : public ::testing::Test {
 protected:
  BalloonClipTest() {
    // Holds() reads the exclusive objects through InputUtility::Get(), so the instance has to
    // exist before a test runs.
    InputUtility::Create();
    engine::Canvas& canvas = engine::test::MakePixelCanvas(world, 1280, 720);
    balloon = &engine::test::MakeBox(canvas.GetGameObject(), "Balloon", {0, 0}, {400, 160})
                   .GetGameObject();
    balloon->AddComponent<engine::AudioSource>();
    // The text is made before the arrow to keep them child 0 and child 1; the clip is given only
    // the balloon, with no reference to either.
    text = &engine::test::MakeBox(*balloon, "Text", {0, 0}, {360, 120})
                .GetGameObject()
                .AddComponent<engine::Text>();
    arrow = &engine::test::MakeBox(*balloon, "Arrow", {150, -60}, {40, 40}).GetGameObject();
    director = &world.CreateGameObject("Director").AddComponent<TimelinePlayer>();
    auto clip = std::make_shared<BalloonPlayableAsset>();
    clip->balloon = engine::Ref<engine::GameObject>(balloon);
    clip->text = kLine;
    // Differs from the place the balloon was made at, {0, 0}, so the position checks show that the
    // clip moved it.
    clip->position = {120.0f, -80.0f};
    // One second of silence: the voice ends a second after the clip starts.
    clip->voice = std::make_shared<const engine::AudioClip>("Voice", 1000, 1,
                                                            std::vector<std::int16_t>(1000));
    // The clip starts at 0.5 s, which is frame 15 at 30 fps; the frames before it show the balloon
    // waiting.
    PlayOne(*director, clip, 0.5f, 1.0f);
  }

  // Press and release get a frame each, so that input sees both; a tap therefore also uses up two
  // frames of the voice.
  void Tap() {
    auto& touches = world.Service<engine::TouchDevice>();
    touches.Press(0, {640, 360});
    world.Step();
    touches.Release(0);
    world.Step();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  // True while the balloon itself is among the objects that claim input for themselves.
  bool Holds() const {
    const auto& holders = InputUtility::Get()->ExclusiveObjects();
    return std::any_of(holders.begin(), holders.end(),
                       [this](const auto& h) { return h.Get() == balloon; });
  }

  engine::World world;
  engine::GameObject* balloon = nullptr;
  engine::Text* text = nullptr;
  engine::GameObject* arrow = nullptr;
  TimelinePlayer* director = nullptr;
};

TEST_F(BalloonClipTest, TheBalloonHidesWhenTheGraphStarts) {
  Steps(1);
  // The clip is still 14 frames away, so it is the start of the graph that hides the balloon, not
  // the clip.
  EXPECT_FALSE(balloon->ActiveSelf());
  EXPECT_TRUE(director->IsPlaying());
}

TEST_F(BalloonClipTest, ATapTypesAtOnceAndOnlyATapAfterTheVoiceClosesTheClip) {
  std::vector<std::string> events;
  auto previous = SimulationEvents::SetSink(
      [&](std::string_view type, const SimulationEvents::Fields&) { events.emplace_back(type); });
  Steps(15);  // 0.5 s: the clip starts
  ASSERT_EQ(director->State(), TimelinePlayer::PlayState::Paused);
  EXPECT_TRUE(balloon->ActiveSelf());
  EXPECT_TRUE(Holds());
  EXPECT_FALSE(arrow->ActiveSelf());
  EXPECT_EQ(balloon->GetTransform().LocalPosition(), (engine::Vector3{120.0f, -80.0f, 0.0f}));
  EXPECT_EQ(text->GetText(), kBlank);  // a blank of the final layout
  Steps(3);
  // Three frames are 0.1 s, enough for one character at 0.09 s each. "あ" takes 3 bytes in UTF-8,
  // hence the substr length.
  EXPECT_EQ(text->GetText().substr(0, 3), "あ");  // typing over the blank
  EXPECT_NE(text->GetText(), kLine);

  Tap();  // completes the typing
  EXPECT_EQ(text->GetText(), kLine);
  EXPECT_EQ(director->State(), TimelinePlayer::PlayState::Paused);
  // Only 3 + 2 frames have passed since the clip began, and this tap adds 2: about 0.23 s of a
  // voice that lasts 1 s.
  Tap();  // the voice still plays: nothing
  EXPECT_TRUE(balloon->ActiveSelf());
  EXPECT_FALSE(arrow->ActiveSelf());

  // Brings the count to 37 frames, about 1.23 s after the start and so past the end of the voice.
  Steps(30);  // the voice ends; the arrow shows
  EXPECT_TRUE(arrow->ActiveSelf());
  EXPECT_EQ(director->State(), TimelinePlayer::PlayState::Paused);
  Tap();
  SimulationEvents::SetSink(std::move(previous));
  EXPECT_FALSE(balloon->ActiveSelf());
  EXPECT_FALSE(Holds());
  EXPECT_TRUE(director->IsPlaying());
  // One show and one hide for the whole run: the two earlier taps left no event.
  EXPECT_EQ(events, (std::vector<std::string>{"balloon_show", "balloon_hide"}));
}

TEST_F(BalloonClipTest, TypingEndsByItselfAtNineHundredthsASecondACharacter) {
  int frame = 0;
  // Waits for the pause that marks the clip's start instead of assuming its frame. The limits of
  // 60 and 120 frames turn a clip that never starts or never finishes typing into a failure, not
  // an endless loop.
  while (director->State() != TimelinePlayer::PlayState::Paused && frame < 60) {
    world.Step();
    ++frame;
  }
  const int started = frame;
  while (text->GetText() != kLine && frame < 120) {
    world.Step();
    ++frame;
  }
  // 10 characters: 0.9 s, 27 frames; the tween starts stepping in the next frame, and
  // 27 steps of a thirtieth add up to a hair under 0.9 s.
  EXPECT_GE(frame - started, 27);
  // The upper bound allows one frame for the tween's late start and one for the rounding: 27 + 1 +
  // 1 = 29.
  EXPECT_LE(frame - started, 29);
}

// Evaluating a director that is not playing previews the clip: the full text and the position are
// set and the arrow is hidden, but the balloon is not shown, no input is claimed and nothing
// starts to play.
TEST_F(BalloonClipTest, AZeroStepEvaluationSetsTextAndPlaceOnly) {
  // Reuses the fixture's clip but starts it at 0, so that time 0 lies inside it. PlayOne takes the
  // pointer by value, which keeps the clip alive while the old tracks are replaced.
  PlayOne(*director, director->Tracks()[0].clips[0].asset, 0.0f, 1.0f);
  // The balloon starts hidden and the arrow shown, so the checks can tell that the first is left
  // alone and the second switched off.
  balloon->SetActive(false);
  arrow->SetActive(true);
  director->Evaluate();  // before the first frame plays it
  EXPECT_EQ(text->GetText(), kLine);
  EXPECT_EQ(balloon->GetTransform().LocalPosition(), (engine::Vector3{120.0f, -80.0f, 0.0f}));
  EXPECT_FALSE(arrow->ActiveSelf());
  EXPECT_FALSE(balloon->ActiveSelf());
  EXPECT_FALSE(Holds());
  EXPECT_EQ(director->State(), TimelinePlayer::PlayState::Stopped);
}

// A car on a straight line driven by a train clip.
class MoveTrainClipTest : public ::testing::Test {
 protected:
  MoveTrainClipTest() {
    stage.Line(0, 0, 12);
    stage.Build();
  }
  train_test::TrainStage stage;
};

TEST_F(MoveTrainClipTest, TheDefaultEasingOvershootsTheTargetAndComesBack) {
  Train& car = stage.AddCar(rail_test::Rail(2, 0));
  const engine::Vector3 target = rail_test::Rail(7, 0);
  auto& director = stage.world.CreateGameObject("Director").AddComponent<TimelinePlayer>();
  auto clip = std::make_shared<MoveTrainPlayableAsset>();
  clip->train = engine::Ref<Train>(car);
  clip->targetPosition = target;
  PlayOne(director, clip, 0.0f, 2.0f);
  // The furthest point is kept over all steps, since the overshoot happens on the way and the
  // final position does not show it.
  float furthest = car.GetTransform().Position().x;
  // At 30 frames a second 75 steps are 2.5 s, half a second more than the clip, so the car has
  // come to rest.
  for (int i = 0; i < 75; ++i) {
    stage.Step();
    furthest = std::max(furthest, car.GetTransform().Position().x);
  }
  // The overshoot asked for, 0.1, is twice the tolerance of the final position, 0.05, so a car
  // that simply stops a little late cannot pass both checks.
  EXPECT_GT(furthest, target.x + 0.1f);
  EXPECT_NEAR(car.GetTransform().Position().x, target.x, 0.05f);
}

// The game's clip types read their fields from a timeline file like component fields.
class StoryClipFieldsTest : public ::testing::Test {
 protected:
  StoryClipFieldsTest() {
    RegisterStoryComponents(world.Service<engine::ComponentRegistry>());
    // The source is still empty here; Build adds its files to the same shared object later.
    world.Service<engine::ContentLocator>().SetSource(files);
  }

  // Each build reads its own timeline file.
  engine::Result<std::vector<engine::Ref<engine::GameObject>>> Build(const std::string& clip) {
    // The counter gives every call its own address and path, as one test builds several times in
    // the same world.
    const std::string address = "Story" + std::to_string(++builds_);
    const std::string path = "Timelines/" + address + ".timeline.json";
    files->Add(path, R"({"tracks": [{"name": "Story", "type": "clip", "clips": [)" + clip + "]}]}");
    EXPECT_TRUE(
        world.Service<engine::AssetRegistry>().AddEntry({address, "timeline", path, {}, {}}).Ok());
    // The balloon is root 0 and the director root 1; the tests index the result in this order.
    const std::string scene = R"({"objects": [{"name": "Balloon"}, {"name": "Director",
      "components": [{"type": "TimelinePlayer", "fields": {"timeline": ")" +
                              address + R"("}}]}]})";
    const auto content = engine::ContentContext::Of(world);
    auto document = engine::SceneFile::Load(scene, "story.scene.json", content);
    if (!document) return engine::Fail(document.ErrorMessage());
    return engine::SceneFile::Instantiate(document.Value(), world, world.ActiveScene(), content);
  }

  std::shared_ptr<engine::MemoryContentSource> files =
      std::make_shared<engine::MemoryContentSource>();
  engine::World world;
  int builds_ = 0;
};

TEST_F(StoryClipFieldsTest, ABalloonClipTakesItsBalloonTextAndPosition) {
  auto roots = Build(R"({"start": 1, "duration": 1, "type": "BalloonPlayableAsset", "fields": {
    "balloon": {"ref": "Balloon"}, "text": "こんにちは", "position": [10, 20]}})");
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  const auto& player = *roots.Value()[1]->GetComponent<TimelinePlayer>();
  const auto* clip =
      dynamic_cast<const BalloonPlayableAsset*>(player.Tracks()[0].clips[0].asset.get());
  ASSERT_NE(clip, nullptr);
  // The reference, written as a name in the JSON, has to lead to the very object instantiated from
  // this scene.
  EXPECT_EQ(clip->balloon.Get(), roots.Value()[0].Get());
  EXPECT_EQ(clip->text, "こんにちは");
  EXPECT_EQ(clip->position, (engine::Vector2{10.0f, 20.0f}));
}

TEST_F(StoryClipFieldsTest, BadClipFieldsNameTheClipAndTheField) {
  struct Case {
    const char* clip;
    const char* message;
  };
  // In turn: an easing name that does not exist, a reference to an object that exists but lacks
  // the needed component, and a vector with one number instead of two.
  const Case cases[] = {
      {R"({"start": 0, "type": "MoveTrainPlayableAsset", "fields": {"easeType": "Sideways"}})",
       "clip 0, field 'easeType': expected one of Linear"},
      {R"({"start": 0, "type": "MoveTrainPlayableAsset", "fields": {"train": {"ref": "Balloon"}}})",
       "field 'train': object 'Balloon' has no"},
      {R"({"start": 0, "type": "BalloonPlayableAsset", "fields": {"position": [1]}})",
       "field 'position': expected a Vector2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    auto roots = Build(c.clip);
    ASSERT_FALSE(roots.Ok());
    EXPECT_NE(roots.ErrorMessage().find(c.message), std::string::npos) << roots.ErrorMessage();
  }
}

}  // namespace
}  // namespace game
