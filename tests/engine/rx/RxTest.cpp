/*
 * Exercises push streams: subjects and factories as sources, operators chained on them, and
 * subscriptions that end by disposal, completion or the destruction of a component. Most tests
 * push values by hand through a Subject, collect what reaches the callback, and then ask
 * HasObservers whether the chain has let go of its source. The frame-based streams instead need a
 * World that is stepped, since their values arrive during a step. Callbacks capture locals by
 * reference, so those locals are declared ahead of the subscription that uses them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/rx/FrameStreams.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

namespace engine::rx {
namespace {

// Adds no behaviour; the tests need a component only for its lifetime and the active state of its
// object.
struct Host : Component {};

TEST(RxTest, SubjectDeliversToLiveSubscribersOnly) {
  Subject<int> s;
  std::vector<int> got;
  auto sub = s.AsObservable().Subscribe([&](int v) { got.push_back(v); });
  s.OnNext(1);
  sub.Dispose();
  s.OnNext(2);
  EXPECT_EQ(got, (std::vector<int>{1}));
  EXPECT_FALSE(s.HasObservers());
}

TEST(RxTest, SubscriberAddedDuringDeliveryStartsWithTheNextValue) {
  Subject<int> s;
  std::vector<std::string> got;
  Subscription inner;
  auto outer = s.AsObservable().Subscribe([&](int v) {
    got.push_back("outer" + std::to_string(v));
    // The check for 1 keeps the second value from adding another inner subscriber. The handle is
    // declared outside the callback so that it stays assigned after the callback returns.
    if (v == 1) inner = s.AsObservable().Subscribe([&](int w) { got.push_back("inner" + std::to_string(w)); });
  });
  s.OnNext(1);
  s.OnNext(2);
  EXPECT_EQ(got, (std::vector<std::string>{"outer1", "outer2", "inner2"}));
}

TEST(RxTest, DisposingFromInsideTheCallbackIsSafe) {
  Subject<int> s;
  int calls = 0;
  // Declared before it is assigned so the callback can capture it; the callback first runs at
  // OnNext, when the handle is already filled in.
  Subscription sub;
  sub = s.AsObservable().Subscribe([&](int) {
    ++calls;
    sub.Dispose();
  });
  s.OnNext(1);
  s.OnNext(2);
  EXPECT_EQ(calls, 1);
}

TEST(RxTest, DroppingTheHandleDoesNotEndTheSubscription) {
  Subject<int> s;
  int calls = 0;
  // The returned handle is discarded on purpose: the chain through Where and Share has to stay
  // connected without it.
  s.AsObservable().Where([](int v) { return v > 0; }).Share().Subscribe([&](int) { ++calls; });
  s.OnNext(1);
  s.OnNext(2);
  EXPECT_EQ(calls, 2);
}

TEST(RxTest, WhereSelectTakeAndCompletion) {
  Subject<int> s;
  std::vector<std::string> got;
  bool completed = false;
  auto sub = s.AsObservable()
                 .Where([](int v) { return v % 2 == 0; })
                 .Select([](int v) { return std::to_string(v * 10); })
                 .Take(2)
                 .Subscribe([&](const std::string& v) { got.push_back(v); }, [&] { completed = true; });
  // Of 1 to 8, Where passes 2, 4, 6 and 8. Select makes 20 and 40 of the first two, at which point
  // Take completes, so 6 and 8 no longer arrive.
  for (int i = 1; i <= 8; ++i) s.OnNext(i);
  EXPECT_EQ(got, (std::vector<std::string>{"20", "40"}));
  EXPECT_TRUE(completed);
  EXPECT_FALSE(s.HasObservers());  // Take released its source
}

TEST(RxTest, FirstOfAReturnCompletesAtSubscription) {
  std::vector<int> got;
  bool completed = false;
  // Return delivers its value and completes inside Subscribe, so the results can be checked
  // without pushing or stepping anything.
  Return(5).First().Subscribe([&](int v) { got.push_back(v); }, [&] { completed = true; });
  EXPECT_EQ(got, (std::vector<int>{5}));
  EXPECT_TRUE(completed);
}

TEST(RxTest, SlidingBufferOfTenAdvancingByOne) {
  Subject<int> s;
  std::vector<std::vector<int>> got;
  auto sub = s.AsObservable().Buffer(10, 1).Subscribe([&](const std::vector<int>& b) { got.push_back(b); });
  for (int i = 0; i < 9; ++i) s.OnNext(i);
  EXPECT_TRUE(got.empty());
  // The tenth value fills the first window; from here each further value drops the oldest and
  // emits again, so 9, 10 and 11 give three windows.
  s.OnNext(9);
  s.OnNext(10);
  s.OnNext(11);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(got[1], (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(got[2], (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(RxTest, BufferWithSkipLargerThanCountDropsValuesBetween) {
  Subject<int> s;
  std::vector<std::vector<int>> got;
  bool completed = false;
  // A new buffer opens at every third value: 0, 3 and 6. Each takes two values, so 2 and 5 fall
  // into the gaps, and the half-filled buffer holding 6 is emitted when the source completes.
  auto sub = s.AsObservable().Buffer(2, 3).Subscribe(
      [&](const std::vector<int>& b) { got.push_back(b); }, [&] { completed = true; });
  for (int i = 0; i < 7; ++i) s.OnNext(i);
  s.OnCompleted();
  EXPECT_EQ(got, (std::vector<std::vector<int>>{{0, 1}, {3, 4}, {6}}));
  EXPECT_TRUE(completed);
}

TEST(RxTest, TakeUntilEndsAtTheTriggersFirstValue) {
  Subject<int> s;
  Subject<Unit> stop;
  std::vector<int> got;
  bool completed = false;
  auto sub = s.AsObservable().TakeUntil(stop.AsObservable()).Subscribe(
      [&](int v) { got.push_back(v); }, [&] { completed = true; });
  s.OnNext(1);
  // The trigger's value is not delivered; it completes the stream and releases both subjects, the
  // trigger as well as the source.
  stop.OnNext(Unit{});
  s.OnNext(2);
  EXPECT_EQ(got, (std::vector<int>{1}));
  EXPECT_TRUE(completed);
  EXPECT_FALSE(s.HasObservers());
  EXPECT_FALSE(stop.HasObservers());
}

TEST(RxTest, TakeUntilDestroyEndsWithTheComponent) {
  World world;
  auto& host = world.CreateGameObject("h").AddComponent<Host>();
  Subject<int> s;
  std::vector<int> got;
  bool completed = false;
  auto sub = s.AsObservable().TakeUntilDestroy(host).Subscribe([&](int v) { got.push_back(v); },
                                                               [&] { completed = true; });
  s.OnNext(1);
  world.Destroy(host.GetGameObject());
  s.OnNext(2);  // destruction is deferred to the end of the frame
  world.Step();
  s.OnNext(3);
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  EXPECT_TRUE(completed);
  EXPECT_FALSE(s.HasObservers());
}

TEST(RxTest, AddToDisposesWithTheComponent) {
  World world;
  auto& host = world.CreateGameObject("h").AddComponent<Host>();
  Subject<int> s;
  int calls = 0;
  // No handle is kept here: AddTo hands the subscription to the component, whose destruction
  // during the next step ends it.
  s.AsObservable().Subscribe([&](int) { ++calls; }).AddTo(host);
  s.OnNext(1);
  world.Destroy(host.GetGameObject());
  world.Step();
  s.OnNext(2);
  EXPECT_EQ(calls, 1);
}

TEST(RxTest, MergeCompletesWhenAllSourcesHave) {
  Subject<int> a;
  Subject<int> b;
  std::vector<int> got;
  bool completed = false;
  auto sub = Merge(a.AsObservable(), b.AsObservable())
                 .Subscribe([&](int v) { got.push_back(v); }, [&] { completed = true; });
  a.OnNext(1);
  b.OnNext(2);
  // One finished source is held back from the subscriber, because the other can still deliver, as
  // the 3 below shows.
  a.OnCompleted();
  EXPECT_FALSE(completed);
  b.OnNext(3);
  b.OnCompleted();
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(completed);
}

TEST(RxTest, ShareSubscribesUpstreamOnceAndReleasesWithTheLastSubscriber) {
  int subscriptions = 0;
  Subject<int> source;
  // The function runs once for each upstream subscription, which makes the counter show how often
  // Share really connects.
  auto counted = Observable<int>([&](const SinkPtr<int>& sink) {
    ++subscriptions;
    return source.AsObservable().SubscribeSink(sink);
  });
  auto shared = counted.Share();
  std::vector<int> a;
  std::vector<int> b;
  auto sa = shared.Subscribe([&](int v) { a.push_back(v); });
  auto sb = shared.Subscribe([&](int v) { b.push_back(v); });
  source.OnNext(1);
  EXPECT_EQ(subscriptions, 1);
  // Leaving one subscriber keeps the upstream connection, so b still gets the 2; disposing the
  // last one drops it.
  sa.Dispose();
  source.OnNext(2);
  sb.Dispose();
  EXPECT_FALSE(source.HasObservers());
  // After the count fell to zero, a new subscriber connects upstream afresh, which raises the
  // counter to 2.
  auto sc = shared.Subscribe([](int) {});
  EXPECT_EQ(subscriptions, 2);
  EXPECT_EQ(a, (std::vector<int>{1}));
  EXPECT_EQ(b, (std::vector<int>{1, 2}));
}

TEST(RxTest, EveryUpdateDeliversWhileActiveAndCompletesOnDestroy) {
  World world;
  auto& host = world.CreateGameObject("h").AddComponent<Host>();
  int ticks = 0;
  bool completed = false;
  auto sub = EveryUpdate(host).Subscribe([&](Unit) { ++ticks; }, [&] { completed = true; });
  world.Step();
  // The frame stepped while the object is inactive gives no tick but does not complete the stream
  // either: three steps, two ticks.
  host.GetGameObject().SetActive(false);
  world.Step();
  host.GetGameObject().SetActive(true);
  world.Step();
  EXPECT_EQ(ticks, 2);
  world.Destroy(host.GetGameObject());
  world.Step();
  EXPECT_TRUE(completed);
}

TEST(RxTest, LateUpdateStreamRunsAfterUpdateStream) {
  World world;
  auto& host = world.CreateGameObject("h").AddComponent<Host>();
  std::vector<std::string> got;
  // Subscribed first on purpose, so that the expected order can come only from the frame's stages
  // and not from the order of subscription.
  auto late = EveryLateUpdate(host).Subscribe([&](Unit) { got.push_back("late"); });
  auto update = EveryUpdate(host).Subscribe([&](Unit) { got.push_back("update"); });
  world.Step();
  EXPECT_EQ(got, (std::vector<std::string>{"update", "late"}));
}

TEST(RxTest, TimerFiresOnTheFrameItIsDue) {
  World world;  // 30 fps
  std::vector<long long> frames;
  // At 30 fps, 0.5 s is 15 frames. Stepping on to frame 20 also shows that it fires once.
  auto sub = Timer(0.5f).Subscribe([&](Unit) { frames.push_back(world.GetTime().frameCount); });
  for (int i = 0; i < 20; ++i) world.Step();
  EXPECT_EQ(frames, (std::vector<long long>{15}));
}

TEST(RxTest, IntervalFiresRepeatedlyUntilDisposed) {
  World world;
  std::vector<long long> values;
  Subscription sub;
  sub = Interval(0.1f).Subscribe([&](long long n) {
    values.push_back(n);
    // Ends the stream from within its own callback. The 30 steps cover a full second, long enough
    // for more firings, yet the values stop at 2.
    if (n == 2) sub.Dispose();
  });
  for (int i = 0; i < 30; ++i) world.Step();
  EXPECT_EQ(values, (std::vector<long long>{0, 1, 2}));
}

TEST(RxTest, TimerFrameWaitsThatManyFrames) {
  World world;
  long long fired = -1;
  auto sub = TimerFrame(3).Subscribe([&](Unit) { fired = world.GetTime().frameCount; });
  for (int i = 0; i < 5; ++i) world.Step();
  EXPECT_EQ(fired, 3);
}

TEST(RxTest, PairwiseAndDistinct) {
  Subject<int> s;
  std::vector<std::pair<int, int>> pairs;
  std::vector<int> distinct;
  auto a = s.AsObservable().Pairwise().Subscribe([&](const std::pair<int, int>& p) { pairs.push_back(p); });
  auto b = s.AsObservable().DistinctUntilChanged().Subscribe([&](int v) { distinct.push_back(v); });
  for (int v : {1, 1, 2, 2, 3}) s.OnNext(v);
  // The first value has no predecessor, so five values give four pairs: (1,1), (1,2), (2,2) and
  // (2,3). DistinctUntilChanged compares neighbours and drops the second 1 and the second 2.
  EXPECT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs.back(), std::make_pair(2, 3));
  EXPECT_EQ(distinct, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace engine::rx
