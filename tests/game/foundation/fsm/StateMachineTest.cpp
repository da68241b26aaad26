/*
 * Drives a state machine through stepped frames and compares a journal of what its states
 * reported, and when. A transition request sets up the target at once, but the old state ends and
 * the new one begins only in the late step of a frame, after the updates. Most tests share a
 * fixture with three states that write to one journal; tests on starting and registration build
 * their own objects.
 */
#include "game/foundation/fsm/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/foundation/fsm/ObservableTriggerBase.h"
#include "game/foundation/fsm/State.h"

namespace Mirel::AI {
namespace {

using Journal = std::vector<std::string>;

// Journals its setup / begin / end with the frame number and the stage.
class NamedState : public State {
 public:
  // The journal is borrowed and must outlive the state.
  explicit NamedState(Journal* j) : journal_(j) {}
  // AddTo ties each subscription to this component's lifetime.
  void Awake() override {
    SetupStream().Subscribe([this] { Note("setup"); }).AddTo(*this);
    BeginStream().Subscribe([this] { Note("begin"); }).AddTo(*this);
    EndStream().Subscribe([this] { Note("end"); }).AddTo(*this);
  }
  virtual std::string Name() const = 0;
  void Note(const std::string& what) {
    // An entry reads name, event and frame: "A:begin@1" is A beginning in frame 1.
    journal_->push_back(Name() + ":" + what + "@" + std::to_string(GetWorld().GetTime().frameCount));
  }
  bool allowLeaving = true;
  // Ignores the target type, so a single flag allows or refuses every transition.
  bool IsTransitionableTo(std::type_index) const override { return allowLeaving; }

 private:
  Journal* journal_;
};

struct StateA : NamedState {
  using NamedState::NamedState;
  std::string Name() const override { return "A"; }
};
struct StateB : NamedState {
  using NamedState::NamedState;
  std::string Name() const override { return "B"; }
};
struct StateC : NamedState {
  using NamedState::NamedState;
  std::string Name() const override { return "C"; }
};

// Member order matters. The journal comes before the world so that it outlives the states writing
// to it, and A is the first state added, which makes it the one the machine starts in.
struct Fixture {
  Journal journal;
  engine::World world;
  engine::GameObject& go = world.CreateGameObject("car");
  StateA& a = go.AddComponent<StateA>(&journal);
  StateB& b = go.AddComponent<StateB>(&journal);
  StateC& c = go.AddComponent<StateC>(&journal);
  StateMachine& machine = go.AddComponent<StateMachine>();

  Fixture() {
    // The downcast holds because the fixture adds only states derived from NamedState.
    machine.OnChangedState().Subscribe([this](State* s) {
      journal.push_back("changed:" + static_cast<NamedState*>(s)->Name());
    });
  }
};

// Requests a transition from its own Update on a chosen frame.
template <class Target>
struct Requester : engine::Component {
  // Both pointers must be set before the chosen frame comes, as Update uses them unchecked.
  StateMachine* machine = nullptr;
  Journal* journal = nullptr;
  int frame = 2;
  void Update() override {
    if (GetWorld().GetTime().frameCount != frame) return;
    journal->push_back("request@" + std::to_string(frame));
    machine->Transition<Target>();
  }
};

TEST(StateMachineTest, StartsInTheFirstStateAndSwitchesInTheLateStep) {
  Fixture f;
  auto& req = f.world.CreateGameObject("input").AddComponent<Requester<StateB>>();
  req.machine = &f.machine;
  req.journal = &f.journal;
  // Made after the requester: its Update shows the switch waits for every Update.
  struct UpdateMark : engine::Component {
    Journal* journal = nullptr;
    void Update() override {
      if (GetWorld().GetTime().frameCount == 2) journal->push_back("later update");
    }
  };
  f.world.CreateGameObject("mark").AddComponent<UpdateMark>().journal = &f.journal;
  f.world.Step();
  f.world.Step();
  // B's setup stands between the request and the later Update, so it ran inside the Transition
  // call. Ending A and beginning B come after both Updates, and the change is announced last. A,
  // as the first state, gets no setup entry.
  EXPECT_EQ(f.journal, (Journal{"A:begin@1", "request@2", "B:setup@2", "later update", "A:end@2",
                                "B:begin@2", "changed:B"}));
  EXPECT_EQ(f.machine.CurrentState(), &f.b);
}

TEST(StateMachineTest, RequestingTheCurrentStateCancelsAPendingTransition) {
  Fixture f;
  f.world.Step();
  f.machine.Transition<StateB>();
  // Drops the pending B, so nothing ends, begins or is announced. B's setup has already run and
  // stays in the journal, marked with frame 1 because the requests came before the second step.
  f.machine.Transition<StateA>();
  f.world.Step();
  EXPECT_EQ(f.machine.CurrentState(), &f.a);
  EXPECT_EQ(f.journal, (Journal{"A:begin@1", "B:setup@1"}));
}

TEST(StateMachineTest, LastRequestOfAFrameWins) {
  Fixture f;
  f.world.Step();
  f.machine.Transition<StateB>();
  f.machine.Transition<StateC>();
  f.world.Step();
  EXPECT_EQ(f.machine.CurrentState(), &f.c);
  // Both targets were set up when requested, but B was replaced before the late step and so never
  // begins.
  EXPECT_EQ(f.journal, (Journal{"A:begin@1", "B:setup@1", "C:setup@1", "A:end@2", "C:begin@2", "changed:C"}));
}

TEST(StateMachineTest, PendingTargetDecidesWhetherTheNextRequestIsAllowed) {
  Fixture f;
  f.world.Step();
  f.b.allowLeaving = false;
  f.machine.Transition<StateB>();
  f.machine.Transition<StateC>();  // asked of B, the pending target, which refuses
  f.world.Step();
  EXPECT_EQ(f.machine.CurrentState(), &f.b);
  // B is now the current state and still refuses to be left.
  f.machine.Transition<StateA>();
  f.world.Step();
  EXPECT_EQ(f.machine.CurrentState(), &f.b);
}

TEST(StateMachineTest, FrameStreamDeliversOnlyWhileItsStateIsCurrent) {
  Fixture f;
  std::vector<long long> bFrames;
  // Subscribed before the machine starts.
  f.b.FrameStream().Subscribe([&] { bFrames.push_back(f.world.GetTime().frameCount); });
  f.world.Step();
  f.machine.Transition<StateB>();
  f.world.Step();  // switch in frame 2's late step: B's stream starts in frame 3
  f.world.Step();
  f.world.Step();
  f.machine.Transition<StateA>();
  f.world.Step();  // frame 5: B still current during Update, ends in the late step
  f.world.Step();
  // Frame 2 is missing because B began only in its late step; frame 5 is present because A took
  // over only in that frame's late step.
  EXPECT_EQ(bFrames, (std::vector<long long>{3, 4, 5}));
}

TEST(StateMachineTest, StateStreamSharesOneSubscriptionPerActivation) {
  Fixture f;
  int upstreamSubscriptions = 0;
  engine::rx::Subject<int> source;
  // Counts how often a subscription really reaches the source.
  auto counted = engine::rx::Observable<int>([&](const engine::rx::SinkPtr<int>& sink) {
    ++upstreamSubscriptions;
    return source.AsObservable().SubscribeSink(sink);
  });
  auto stream = f.a.StateStream(counted);
  std::vector<int> x;
  std::vector<int> y;
  stream.Subscribe([&](int v) { x.push_back(v); });
  stream.Subscribe([&](int v) { y.push_back(v); });
  source.OnNext(0);  // not begun yet
  f.world.Step();    // A begins
  source.OnNext(1);
  f.machine.Transition<StateB>();
  f.world.Step();
  source.OnNext(2);  // A ended
  // Two subscribers cost a single upstream subscription. The values 0 and 2 reach neither of them,
  // since A was not active when they were sent.
  EXPECT_EQ(upstreamSubscriptions, 1);
  EXPECT_EQ(x, (std::vector<int>{1}));
  EXPECT_EQ(y, (std::vector<int>{1}));
}

TEST(StateMachineTest, WithoutAutoStartNothingBeginsUntilStarted) {
  Journal journal;
  engine::World world;
  auto& go = world.CreateGameObject("car");
  go.AddComponent<StateA>(&journal);
  auto& machine = go.AddComponent<StateMachine>();
  // Has to be cleared before the first step, when the machine would start by itself.
  machine.AutoStart = false;
  world.Step();
  world.Step();
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(machine.IsStarted());
  // Begins the state right away, without another step, hence frame 2 in the journal.
  machine.StartFSM();
  EXPECT_EQ(journal, (Journal{"A:begin@2"}));
}

TEST(StateMachineTest, StartingWithoutAStateLogsAndStaysIdle) {
  engine::World world;
  engine::ScopedLogCapture log;
  auto& machine = world.CreateGameObject("empty").AddComponent<StateMachine>();
  world.Step();
  // Matches the message exactly as the machine writes it, spelling included.
  EXPECT_TRUE(log.Contains("Plese assign Current State via Hierachy or call SetFirstState"));
  EXPECT_FALSE(machine.IsStarted());
}

TEST(StateMachineTest, SetFirstStateChoosesWhereToBegin) {
  Journal journal;
  engine::World world;
  auto& go = world.CreateGameObject("car");
  go.AddComponent<StateA>(&journal);
  auto& b = go.AddComponent<StateB>(&journal);
  auto& machine = go.AddComponent<StateMachine>();
  // Overrides the default, which would be A as the first one added.
  machine.SetFirstState(b);
  world.Step();
  EXPECT_EQ(journal, (Journal{"B:begin@1"}));
}

TEST(StateMachineTest, SecondStateOfTheSameTypeIsRefused) {
  Journal journal;
  engine::World world;
  engine::ScopedLogCapture log;
  auto& go = world.CreateGameObject("car");
  auto& first = go.AddComponent<StateA>(&journal);
  auto& second = go.AddComponent<StateA>(&journal);
  auto& machine = go.AddComponent<StateMachine>();
  // The refusal is logged without any frame being stepped; the first state of the type keeps its
  // place, and the other is left without a machine.
  EXPECT_TRUE(log.Contains("second state"));
  EXPECT_EQ(machine.GetState<StateA>(), &first);
  EXPECT_EQ(second.GetStateMachine(), nullptr);
}

TEST(StateMachineTest, DebugDrawStreamAddsTheTriggerAndFollowsTheState) {
  Fixture f;
  int draws = 0;
  // Asking for the stream puts a trigger component on the object, which the test then fires by
  // hand.
  f.a.DebugDrawStream().Subscribe([&] { ++draws; });
  auto* trigger = f.go.GetComponent<DebugDrawTrigger>();
  ASSERT_NE(trigger, nullptr);
  trigger->OnDebugDraw();  // A not begun yet
  f.world.Step();
  trigger->OnDebugDraw();
  // Of the two calls only the second counts, because A began in between.
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(f.go.GetComponents<DebugDrawTrigger>().size(), 1u);
  // A second state's stream shares the trigger already on the object.
  f.b.DebugDrawStream();
  EXPECT_EQ(f.go.GetComponents<DebugDrawTrigger>().size(), 1u);
}

}  // namespace
}  // namespace Mirel::AI
