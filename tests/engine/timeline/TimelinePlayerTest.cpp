/*
 * Plays small JSON timelines in a real World at ten frames per second and compares the log of what
 * their clips did with the expected lines. Bell receives the calls of event clips and ProbeClip
 * notes its own notifications; both append to one shared list, with the frame number after each
 * entry. Build writes the timeline to in-memory files, loads a scene around it and hands out the
 * player, after which each world step moves a playing timeline by 0.1 s. The other tests feed in
 * faulty timelines and look for the place and the reason in the error text, once through a scene
 * and once through the content check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "engine/timeline/TimelineMonitor.h"
#include "engine/timeline/TimelinePlayer.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

// What the timeline's event clips call.
class Bell : public Component {
 public:
  // Stays null until Build connects it, and a call before that leaves no trace.
  Lines* lines = nullptr;
  void Ring() { Note("Ring"); }
  void RingTimes(int times) { Note("RingTimes " + std::to_string(times)); }
  // Keeps the first four characters of the six-decimal text, so 1.5 becomes "1.50".
  void Tune(float pitch) { Note("Tune " + std::to_string(pitch).substr(0, 4)); }
  void Mute(bool on) { Note(std::string("Mute ") + (on ? "true" : "false")); }
  void Say(const std::string& word) { Note("Say " + word); }
  std::string TypeName() const override { return "Bell"; }
  // Timelines name methods by these strings, and the parameter type of each decides which JSON
  // argument fits. A method that is not listed here cannot be called from a timeline.
  static void Describe(ComponentType<Bell>& type) {
    type.Method("Ring", &Bell::Ring)
        .Method("RingTimes", &Bell::RingTimes)
        .Method("Tune", &Bell::Tune)
        .Method("Mute", &Bell::Mute)
        .Method("Say", &Bell::Say);
  }

 private:
  void Note(const std::string& line) {
    // The frame number makes the log show when something happened as well as in what order.
    if (lines) lines->push_back(line + "@" + std::to_string(GetWorld().GetTime().frameCount));
  }
};

// A clip type of the kind a game registers: notes every notification it gets.
class ProbeClip : public PlayableAsset {
 public:
  // Filled from the "fields" object of a clip. Fields left out keep these defaults, and the target
  // may stay empty.
  std::string label;
  int level = 0;
  Ref<GameObject> target;
  // Static because the clips are created from JSON while loading, so a test has no instance to
  // hand a list to. The fixture points it at its own list and clears it again.
  static Lines* lines;

  // The behaviour gets a finished name rather than a link to the clip: label "a" with target Bot
  // gives "a>Bot", and "b" without a target stays "b".
  std::unique_ptr<PlayableBehaviour> CreatePlayable(TimelinePlayer&) const override {
    return std::make_unique<Behaviour>(label + (target ? ">" + target->Name() : ""));
  }
  // These names are the keys accepted under "fields". The faulty cases rely on that: "colour" is
  // missing here, and "level" is an int and so refuses a string.
  static void Describe(ClipType<ProbeClip>& type) {
    type.Field("label", &ProbeClip::label)
        .Field("level", &ProbeClip::level)
        .Field("target", &ProbeClip::target);
  }

 private:
  class Behaviour : public PlayableBehaviour {
   public:
    explicit Behaviour(std::string name) : name_(std::move(name)) {}
    void OnGraphStart(TimelinePlayer& player) override { Note(player, "graph"); }
    void OnClipStart(TimelinePlayer& player, const ClipFrame& frame) override {
      // The texts are cut, not rounded: a step of 0.1 reads "0.100", and a length of 0.05 reads
      // "0.0".
      Note(player, "start dt=" + std::to_string(frame.deltaTime).substr(0, 5) +
                       " len=" + std::to_string(frame.duration).substr(0, 3));
    }
    void OnClipEnd(TimelinePlayer& player) override { Note(player, "end"); }

   private:
    void Note(TimelinePlayer& player, const std::string& what) {
      // Notifications are dropped while no list is set, for example after the fixture has let go
      // of it.
      if (lines) {
        lines->push_back(name_ + " " + what + "@" +
                         std::to_string(player.GetWorld().GetTime().frameCount));
      }
    }
    std::string name_;
  };
};
Lines* ProbeClip::lines = nullptr;

// Two looping states, so that a test can see an animation track switch the animator to Wave.
constexpr const char* kController = R"({"layers": [{"states": [
  {"name": "Idle", "loop": true}, {"name": "Wave", "length": 1, "loop": true}]}]})";

// Frames run at 10 per second, so the player's time is a tenth of a second per frame.
class TimelinePlayerTest : public ::testing::Test {
 protected:
  TimelinePlayerTest() {
    world.SetTargetFrameRate(10);
    auto& components = world.Service<ComponentRegistry>();
    // These names must be registered before Build runs, because loading resolves the "type"
    // strings of the scene and the timeline through them.
    components.Register<Bell>("Bell");
    components.RegisterClip<ProbeClip>("ProbeClip");
    files->Add("animation/Test.controller.json", kController);
    world.Service<ContentLocator>().SetSource(files);
    ProbeClip::lines = &lines;
  }
  // The static pointer outlives the fixture. It is cleared before the members go, so a clip that
  // reports during teardown or in a later test does not write to a destroyed list.
  ~TimelinePlayerTest() override { ProbeClip::lines = nullptr; }

  // A scene with a bell, an animated "Bot", and "Director" playing the timeline.
  Result<std::vector<Ref<GameObject>>> Build(const std::string& timeline,
                                             const std::string& playerFields = "{}") {
    files->Add("Timelines/Test.timeline.json", timeline);
    // EXPECT is used because the fatal ASSERT macros need a function that returns void.
    EXPECT_TRUE(world.Service<AssetRegistry>()
                    .AddEntry({"TestTimeline", "timeline", "Timelines/Test.timeline.json", {}, {}})
                    .Ok());
    std::string fields = playerFields;
    // Inserts the timeline reference right after the opening brace, with a comma if other fields
    // follow. "{}" becomes {"timeline": "TestTimeline"}, and {"playOnAwake": false} becomes
    // {"timeline": "TestTimeline", "playOnAwake": false}. The argument must therefore be a JSON
    // object without a space after its opening brace when it is empty.
    fields.insert(1, R"("timeline": "TestTimeline")" + std::string(fields.size() > 2 ? ", " : ""));
    // The order of the roots matters: the code below takes Stage as index 0 and Director as index
    // 2.
    const std::string scene = R"({"objects": [
      {"name": "Stage", "children": [{"name": "Bell", "components": [{"type": "Bell"}]}]},
      {"name": "Bot", "components": [{"type": "Animator", "fields": {"controller": "animation/Test.controller.json"}}]},
      {"name": "Director", "components": [{"type": "TimelinePlayer", "fields": )" +
                              fields + "}]}]}";
    auto document = SceneFile::Load(scene, "Scenes/Test.scene.json", ContentContext::Of(world));
    // A scene that does not load returns its message to the test, which is where the faulty
    // timelines are examined. The player pointer stays null then.
    if (!document) return Fail(document.ErrorMessage());
    auto roots = SceneFile::Instantiate(document.Value(), world, world.ActiveScene(),
                                        ContentContext::Of(world));
    if (roots.Ok()) {
      // Connected before the first step, so the calls made while the world runs are all noted.
      roots.Value()[0]->GetTransform().Find("Bell")->GetComponent<Bell>()->lines = &lines;
      player = roots.Value()[2]->GetComponent<TimelinePlayer>();
    }
    return roots;
  }

  // Each step is one frame of 0.1 s.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  // Members are destroyed in reverse order, so the world with its components goes before the list
  // they write to. The player is a plain pointer into that world and must not be used after it.
  std::shared_ptr<MemoryContentSource> files = std::make_shared<MemoryContentSource>();
  Lines lines;
  World world;
  TimelinePlayer* player = nullptr;
};

// The times are chosen around the 0.1 s steps. Both events at 0.25 fall between frames 2 and 3,
// probe "a" ends exactly on frame 2, and probe "b" from 0.3 to 0.35 is shorter than one frame.
constexpr const char* kTwoTracks = R"({"tracks": [
  {"name": "Events", "type": "event", "clips": [
    {"start": 0.25, "call": {"ref": "Stage/Bell", "component": "Bell", "method": "Ring"}},
    {"start": 0.25, "call": {"ref": "Stage/Bell", "component": "Bell", "method": "RingTimes", "argument": 3}}]},
  {"name": "Probes", "type": "clip", "clips": [
    {"start": 0, "duration": 0.2, "type": "ProbeClip", "fields": {"label": "a", "target": {"ref": "Bot"}}},
    {"start": 0.3, "duration": 0.05, "type": "ProbeClip", "fields": {"label": "b"}}]}]})";

TEST_F(TimelinePlayerTest, ClipsAreToldOfTheGraphTheirStartWithTheFrameStepAndTheirEnd) {
  ASSERT_TRUE(Build(kTwoTracks).Ok());
  // The last clip ends during frame 4; the two extra frames show that nothing more is reported
  // once the player has stopped.
  Steps(6);
  // Frame 1 starts the graph (Start) and the first Update moves the time to 0.1 s.
  const Lines expected = {
      "a>Bot graph@1",
      "b graph@1",
      "a>Bot start dt=0.100 len=0.2@1",
      "a>Bot end@2",
      "Ring@3",
      "RingTimes 3@3",
      "b start dt=0.100 len=0.0@3",  // 0.3 s is reached in frame 3 (float time 0.3)
      "b end@4",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(player->State(), TimelinePlayer::PlayState::Stopped);  // its end was 0.35 s
}

TEST_F(TimelinePlayerTest, PauseHoldsTheTimeAndResumeGoesOnWithoutRestartingClips) {
  ASSERT_TRUE(Build(kTwoTracks).Ok());
  Lines monitor;
  world.Service<TimelineMonitor>().SetListener(
      [&](const TimelinePlayer& p, std::string_view event) {
        monitor.push_back(p.GetGameObject().Name() + " " + std::string(event));
      });
  Steps(1);
  player->Pause();
  player->Pause();  // already paused: nothing more
  // Frames 2 to 6 pass while the time stays at 0.1, so the next step after Resume is frame 7. It
  // moves the time to 0.2, and "a" ends there without a second start line.
  Steps(5);
  EXPECT_FLOAT_EQ(player->Time(), 0.1f);
  EXPECT_EQ(lines.back(), "a>Bot start dt=0.100 len=0.2@1");
  player->Resume();
  Steps(1);
  EXPECT_FLOAT_EQ(player->Time(), 0.2f);
  EXPECT_EQ(lines.back(), "a>Bot end@7");
  // The second Pause leaves no entry, because the player was already paused.
  EXPECT_EQ(monitor, (Lines{"Director pause", "Director resume"}));
}

TEST_F(TimelinePlayerTest, AZeroStepEvaluationTellsDueClipsWithoutTimePassingOrCallingEvents) {
  ASSERT_TRUE(Build(kTwoTracks, R"({"playOnAwake": false})").Ok());
  // With playOnAwake off, these frames neither start the graph nor move the time.
  Steps(2);
  EXPECT_TRUE(lines.empty());
  player->Evaluate();
  // Clip "a" begins at 0 and is therefore due at once, with a step of 0. No graph line appears,
  // and the player remains stopped, so evaluating is not the same as playing.
  EXPECT_EQ(lines, (Lines{"a>Bot start dt=0.000 len=0.2@2"}));
  EXPECT_FLOAT_EQ(player->Time(), 0.0f);
  EXPECT_EQ(player->State(), TimelinePlayer::PlayState::Stopped);
}

TEST_F(TimelinePlayerTest, EventArgumentsOfEveryKindReachTheirMethods) {
  // All four events start at 0 and must still fire in the first frame, which moves the time from 0
  // to 0.1. They run in the order listed. The argument 2.0 is accepted for an integer because it
  // has no fraction.
  ASSERT_TRUE(Build(R"({"tracks": [{"name": "Events", "type": "event", "clips": [
    {"start": 0, "call": {"ref": "Stage/Bell", "component": "Bell", "method": "Tune", "argument": 1.5}},
    {"start": 0, "call": {"ref": "Stage/Bell", "component": "Bell", "method": "Mute", "argument": true}},
    {"start": 0, "call": {"ref": "Stage/Bell", "component": "Bell", "method": "Say", "argument": "ding"}},
    {"start": 0, "call": {"ref": "Stage/Bell", "component": "Bell", "method": "RingTimes", "argument": 2.0}}]}]})")
                  .Ok());
  Steps(1);
  EXPECT_EQ(lines, (Lines{"Tune 1.50@1", "Mute true@1", "Say ding@1", "RingTimes 2@1"}));
}

TEST_F(TimelinePlayerTest, AnAnimationTrackPlaysItsClipsStatesOnItsTarget) {
  ASSERT_TRUE(Build(R"({"tracks": [{"name": "Bot", "type": "animation", "target": {"ref": "Bot"},
    "clips": [{"start": 0.2, "duration": 0.5, "state": "Wave"}]}], "duration": 2})")
                  .Ok());
  // The reference stays usable across the steps because the Bot object lives on in the world.
  const Animator& animator = *world.Find("Bot")->GetComponent<Animator>();
  Steps(1);
  // The clip starts at 0.2: the first frame reaches 0.1 and must leave Wave unplayed, while the
  // second reaches 0.2 and must show it within that same frame.
  EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsName("Wave"));
  Steps(1);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Wave"));
}

// Bad timelines fail when the scene is read, naming the timeline, the track and the clip,
// and nothing of the scene is built.
struct BadTimeline {
  // The name also becomes part of the test's name. The message is a fragment that must occur
  // somewhere in the error, not the whole text.
  const char* name;
  const char* timeline;
  const char* message;
};

// Lets GoogleTest show the case name instead of the pointers in the struct.
void PrintTo(const BadTimeline& c, std::ostream* os) { *os << c.name; }

class TimelineBadContentTest : public TimelinePlayerTest,
                               public ::testing::WithParamInterface<BadTimeline> {};

TEST_P(TimelineBadContentTest, FailsNamingWhereAndBuildsNothing) {
  // Counted before Build so that a scene left half built would show up as extra objects
  // afterwards.
  const size_t before = world.ActiveScene().Objects().size();
  auto roots = Build(GetParam().timeline);
  // Fatal, because the checks below read the error message, which a successful result would not
  // have.
  ASSERT_FALSE(roots.Ok());
  EXPECT_NE(roots.ErrorMessage().find("Timelines/Test.timeline.json"), std::string::npos)
      << roots.ErrorMessage();
  EXPECT_NE(roots.ErrorMessage().find(GetParam().message), std::string::npos)
      << roots.ErrorMessage();
  EXPECT_EQ(world.ActiveScene().Objects().size(), before);
}

// Puts a valid event first and the given call second, so the error has to name clip 1; a reader
// that reported the first clip regardless would be caught.
std::string Events(const std::string& call) {
  return R"({"tracks": [{"name": "Events", "type": "event", "clips": [
    {"start": 1, "call": {"ref": "Stage/Bell", "component": "Bell", "method": "Ring"}},
    {"start": 2, "call": )" +
         call + "}]}]}";
}
// Takes the clips as given, so numbering starts at 0 with the first one in the argument.
std::string Probes(const std::string& clips) {
  return R"({"tracks": [{"name": "Probes", "type": "clip", "clips": [)" + clips + "]}]}";
}

// The cases below keep just the c_str() pointers. These strings must therefore live at namespace
// scope and stand above the instantiation, since such variables are initialised from top to bottom
// within a file.
const std::string kMissingObject =
    Events(R"({"ref": "Stage/Gong", "component": "Bell", "method": "Ring"})");
// Bot exists but carries an Animator and no Bell, so the object is found and the component is not.
const std::string kMissingComponent =
    Events(R"({"ref": "Bot", "component": "Bell", "method": "Ring"})");
const std::string kMissingMethod =
    Events(R"({"ref": "Stage/Bell", "component": "Bell", "method": "Chime"})");
const std::string kWrongArgument = Events(
    R"({"ref": "Stage/Bell", "component": "Bell", "method": "RingTimes", "argument": "two"})");
// The counterpart of the accepted 2.0: a number with a fraction does not fit an integer parameter.
const std::string kFractionForInt =
    Events(R"({"ref": "Stage/Bell", "component": "Bell", "method": "RingTimes", "argument": 2.5})");
const std::string kMissingArgument =
    Events(R"({"ref": "Stage/Bell", "component": "Bell", "method": "Mute"})");
const std::string kArgumentForNone =
    Events(R"({"ref": "Stage/Bell", "component": "Bell", "method": "Ring", "argument": 1})");
const std::string kNoCall =
    R"({"tracks": [{"name": "E", "type": "event", "clips": [{"start": 1}]}]})";
const std::string kUnknownClip = Probes(R"({"start": 0, "duration": 1, "type": "Gong"})");
const std::string kNegativeStart = Probes(R"({"start": -0.5, "duration": 1, "type": "ProbeClip"})");
const std::string kNegativeDuration =
    Probes(R"({"start": 0, "duration": -1, "type": "ProbeClip"})");
// The clips are deliberately out of time order: 2 to 3, 0 to 1 and 0.5 to 1.5. That order is no
// error in itself. The clash is between the second and third, and the message must number them by
// their place in the file, as clips 1 and 2.
const std::string kOverlap = Probes(R"({"start": 2, "duration": 1, "type": "ProbeClip"},
  {"start": 0, "duration": 1, "type": "ProbeClip"}, {"start": 0.5, "duration": 1, "type": "ProbeClip"})");
const std::string kWrongField =
    Probes(R"({"start": 0, "duration": 1, "type": "ProbeClip", "fields": {"level": "high"}})");
const std::string kUnknownField =
    Probes(R"({"start": 0, "duration": 1, "type": "ProbeClip", "fields": {"colour": 1}})");
// A reference inside a clip's own fields is resolved while loading too, so a name the scene does
// not have is an error there and not an empty target.
const std::string kMissingFieldTarget = Probes(
    R"({"start": 0, "duration": 1, "type": "ProbeClip", "fields": {"target": {"ref": "Nobody"}}})");

// Some fragments check the place and others the reason, and a few check both. The target without
// an Animator has an empty clip list, so the target must be checked even when nothing would play.
// In the last case the clip ends at 0.5 + 1 = 1.5, after the stated duration of 1. The closing
// lambda turns each name into a test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimelineBadContentTest,
    ::testing::Values(
        BadTimeline{"MissingObject", kMissingObject.c_str(), "track 0 'Events', clip 1"},
        BadTimeline{"MissingComponent", kMissingComponent.c_str(),
                    "object 'Bot' has no component 'Bell'"},
        BadTimeline{"MissingMethod", kMissingMethod.c_str(), "no method 'Chime'"},
        BadTimeline{"WrongArgumentType", kWrongArgument.c_str(),
                    "clip 1: the method takes an integer, got the string \"two\""},
        BadTimeline{"FractionForInteger", kFractionForInt.c_str(), "expected an integer"},
        BadTimeline{"MissingArgument", kMissingArgument.c_str(), "takes true or false"},
        BadTimeline{"ArgumentForNone", kArgumentForNone.c_str(), "takes no argument"},
        BadTimeline{"UnknownClipType", kUnknownClip.c_str(),
                    "track 0 'Probes': clip 0: unknown clip type 'Gong'"},
        BadTimeline{"NegativeStart", kNegativeStart.c_str(), "clip 0: \"start\": -0.5 is negative"},
        BadTimeline{"NegativeDuration", kNegativeDuration.c_str(), "\"duration\": -1 is negative"},
        BadTimeline{"Overlap", kOverlap.c_str(), "clip 2 (0.5 s to 1.5 s) overlaps clip 1"},
        BadTimeline{"WrongFieldType", kWrongField.c_str(),
                    "clip 0, field 'level': expected an integer"},
        BadTimeline{"UnknownField", kUnknownField.c_str(), "has no field 'colour'"},
        BadTimeline{"FieldNamesMissingObject", kMissingFieldTarget.c_str(), "Nobody"},
        BadTimeline{"EventWithoutCall", kNoCall.c_str(), "clip 0: needs a \"call\""},
        BadTimeline{
            "AnimationOverlap",
            R"({"tracks": [{"name": "Bot", "type": "animation", "target": {"ref": "Bot"}, "clips": [
          {"start": 0, "duration": 1, "state": "Wave"}, {"start": 0.5, "duration": 1, "state": "Idle"}]}]})",
            "overlaps clip 0"},
        BadTimeline{
            "AnimationTargetWithoutAnimator",
            R"({"tracks": [{"name": "Bot", "type": "animation", "target": {"ref": "Stage"}, "clips": []}]})",
            "track 0 'Bot', target: object 'Stage' has no Animator"},
        BadTimeline{"DurationBeforeLastClip",
                    R"({"duration": 1, "tracks": [{"name": "P", "type": "clip", "clips": [
          {"start": 0.5, "duration": 1, "type": "ProbeClip"}]}]})",
                    "ends before the last clip"}),
    [](const ::testing::TestParamInfo<BadTimeline>& info) { return std::string(info.param.name); });

// Events may share a time: only the tracks that play one clip at a time forbid overlaps.
TEST_F(TimelinePlayerTest, EventsAtTheSameTimeAreNoOverlap) {
  // Loading is enough here, as an overlap would already be refused at that point.
  EXPECT_TRUE(Build(R"({"tracks": [{"name": "Events", "type": "event", "clips": [
    {"start": 1, "call": {"ref": "Stage/Bell", "component": "Bell", "method": "Ring"}},
    {"start": 1, "call": {"ref": "Stage/Bell", "component": "Bell", "method": "Ring"}}]}]})")
                  .Ok());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A timeline no scene uses yet is checked with the shipped content all the same.
TEST(TimelineContentCheckTest, ABadTimelineOfTheManifestIsReported) {
  World world;
  auto files = std::make_shared<MemoryContentSource>();
  files->Add("assets.json", R"({"assets": [
    {"address": "Late", "type": "timeline", "path": "Timelines/Late.timeline.json"}]})");
  // With no scenes listed, the timeline can be reached through the asset manifest alone.
  files->Add("scenes.json", R"({"scenes": []})");
  files->Add(
      "Timelines/Late.timeline.json",
      R"({"tracks": [{"name": "Odd", "type": "clip", "clips": [{"start": 0, "type": "Nope"}]}]})");
  // Must be set before the check, which looks up both lists by name in this source.
  world.Service<ContentLocator>().SetSource(files);
  const auto problems = CheckContent(world, "scenes.json", "assets.json");
  // Exactly one problem is expected, and the assertion is fatal because the next check indexes the
  // first entry.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(
                "Timelines/Late.timeline.json: track 0 'Odd': clip 0: unknown clip type 'Nope'"),
            std::string::npos)
      << problems[0];
}

}  // namespace
}  // namespace engine
