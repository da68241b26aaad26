/*
 * Turns a component's frame steps and destruction, and the world clock, into cold streams: each
 * subscription registers its own callback, hook or timer entry. Component streams look their
 * component up through a Ref when subscribed and again when cancelled, and end at once if it is
 * already gone. Timer streams add entries to the current world's TimerService, whose Tick fires
 * the due ones in the Routines stage.
 */
#include "engine/rx/FrameStreams.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine::rx {
namespace {

Observable<Unit> StepStream(Component& component, FrameStep step) {
  Ref<Component> owner(component);
  return Observable<Unit>([owner, step](const SinkPtr<Unit>& sink) {
    Component* c = owner.Get();
    if (!c || c->IsDead()) {
      sink->Complete();
      return Subscription();
    }
    auto cb = c->GetWorld().AddFrameCallback(
        step, c, [sink] { sink->Next(Unit{}); }, [sink] { sink->Complete(); });
    // Held weakly, so a kept subscription does not extend the callback's life.
    std::weak_ptr<FrameCallback> weak = cb;
    return Subscription([weak, owner] {
      auto live = weak.lock();
      Component* c = owner.Get();
      if (live && c) c->GetWorld().CancelFrameCallback(*live);
    });
  });
}

// Timers are checked once per frame, in creation order.
class TimerService final : public WorldService {
 public:
  struct Entry {
    double due = 0;
    double period = 0;  // 0: fires once
    // Negative selects the time test; 0 or more selects the frame test and due is ignored.
    std::int64_t dueFrame = -1;
    long long count = 0;
    std::function<void(long long)> fire;
    bool alive = true;
  };

  explicit TimerService(World& world) : world_(world) {
    world.AddStageHook(FrameStage::Routines, [this] { Tick(); });
  }

  std::shared_ptr<Entry> Add(std::shared_ptr<Entry> e) {
    entries_.push_back(e);
    return e;
  }

  World& GetWorld() { return world_; }

 private:
  void Tick() {
    const Time& t = world_.GetTime();
    // Entries added by a fire callback land past this count and wait for the next tick. Indexing
    // survives the reallocation such an add may cause.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
      auto e = entries_[i];
      if (!e->alive) continue;
      const bool due = e->dueFrame >= 0 ? t.frameCount >= e->dueFrame : t.time + 1e-6 >= e->due;
      if (!due) continue;
      const long long n = e->count++;
      if (e->period > 0) {
        // Advances from the due time, not from now, so late ticks add no drift: period 0.5, due
        // 0.5, ticked at 0.6, next due 1.0. Done before fire, so a callback sees the entry already
        // rescheduled.
        e->due += e->period;
      } else {
        e->alive = false;
      }
      e->fire(n);
    }
    // Erased after the loop, so indexes hold while callbacks run; this also drops cancelled
    // entries.
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
  }

  World& world_;
  std::vector<std::shared_ptr<Entry>> entries_;
};

// Only marks the entry, so it works from inside a fire callback; Tick skips and later erases it.
Subscription Cancel(const std::shared_ptr<TimerService::Entry>& e) {
  std::weak_ptr<TimerService::Entry> weak = e;
  return Subscription([weak] {
    if (auto live = weak.lock()) live->alive = false;
  });
}

}  // namespace

Observable<Unit> EveryUpdate(Component& component) { return StepStream(component, FrameStep::Update); }
Observable<Unit> EveryLateUpdate(Component& component) {
  return StepStream(component, FrameStep::LateUpdate);
}
Observable<Unit> EveryFixedUpdate(Component& component) {
  return StepStream(component, FrameStep::FixedUpdate);
}

Observable<Unit> OnDestroyAsObservable(Component& component) {
  Ref<Component> owner(component);
  return Observable<Unit>([owner](const SinkPtr<Unit>& sink) {
    Component* c = owner.Get();
    if (!c || c->IsDead()) {
      // The value matters as well as the completion: TakeUntil ends on its trigger's value and
      // ignores a bare completion.
      sink->Next(Unit{});
      sink->Complete();
      return Subscription();
    }
    const std::uint64_t id = c->AddDestroyHook([sink] {
      sink->Next(Unit{});
      sink->Complete();
    });
    return Subscription([owner, id] {
      if (Component* live = owner.Get(); live && !live->IsDead()) live->RemoveDestroyHook(id);
    });
  });
}

Observable<Unit> Timer(float seconds) {
  return Observable<Unit>([seconds](const SinkPtr<Unit>& sink) {
    auto& service = World::Current().Service<TimerService>();
    auto e = std::make_shared<TimerService::Entry>();
    // Read at subscription, so the delay counts from Subscribe, not from the call to Timer.
    e->due = service.GetWorld().GetTime().time + seconds;
    e->fire = [sink](long long) {
      sink->Next(Unit{});
      sink->Complete();
    };
    return Cancel(service.Add(e));
  });
}

Observable<long long> Interval(float seconds) {
  return Observable<long long>([seconds](const SinkPtr<long long>& sink) {
    auto& service = World::Current().Service<TimerService>();
    auto e = std::make_shared<TimerService::Entry>();
    // A period of 0 would mean a one-shot entry, so a tiny one stands in and fires at every tick.
    e->period = seconds > 0 ? seconds : 1e-9;
    e->due = service.GetWorld().GetTime().time + e->period;
    e->fire = [sink](long long n) { sink->Next(n); };
    return Cancel(service.Add(e));
  });
}

Observable<Unit> TimerFrame(int frames) {
  return Observable<Unit>([frames](const SinkPtr<Unit>& sink) {
    auto& service = World::Current().Service<TimerService>();
    auto e = std::make_shared<TimerService::Entry>();
    // Subscribed in frame 10 with 3, it is due in frame 13; 0 or less is due at the next tick, not
    // inside Subscribe.
    e->dueFrame = service.GetWorld().GetTime().frameCount + (frames > 0 ? frames : 0);
    e->fire = [sink](long long) {
      sink->Next(Unit{});
      sink->Complete();
    };
    return Cancel(service.Add(e));
  });
}

}  // namespace engine::rx
