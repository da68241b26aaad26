/*
 * Turns requests by id into effects in the scene and sounds on one shared player, both obtained
 * through the resource loader. An effect request gets a new instance, hung under its parent once
 * the asset is there; a sound call is wrapped in a closure and handed to the player object. Either
 * may arrive frames later, so callbacks hold a Ref to what they need and test it again. Requests
 * made while there is no resource loader are dropped silently. The action queue is independent of
 * all this and paced by its own timer.
 */
#include "game/audio/EffectManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/rx/FrameStreams.h"
#include "game/audio/ResourceLoader.h"
#include "game/audio/SoundPlayer.h"
#include "game/devtools/SimulationEvents.h"

namespace game {
namespace {

// An effect asked for, with the world point it is placed at (`local` in its parent's
// space; none: it keeps its own placement, reported at the parent), for the simulation log.
void ReportEffect(const std::string& id, const engine::Transform& parent,
                  const engine::Vector3* local) {
  if (!SimulationEvents::Active()) return;
  // With the parent at (10, 0, 0), unrotated and unscaled, a local (1, 0, 0) is logged as (11, 0,
  // 0).
  const engine::Vector3 world = local ? parent.TransformPoint(*local) : parent.Position();
  SimulationEvents::Emit("effect", {{"id", id},
                                    {"parent", parent.GetGameObject().Name()},
                                    {"x", world.x},
                                    {"y", world.y},
                                    {"z", world.z}});
}

}  // namespace

void EffectManager::Awake() {
  // An instance that fails this check must start neither the preload nor the player request.
  if (!CheckInstance()) return;
  ResourceLoader* loader = ResourceLoader::Get();
  if (!loader) return;
  loader->Preload("Effect");
  engine::Ref<EffectManager> self(*this);
  // A shared request: WithSoundPlayer later asks for the same id and so reaches this very instance
  // as long as it lives.
  loader->GetObject(
      "SoundPlayer",
      [self](engine::GameObject& player) {
        // Under the manager, so it survives scene changes with it.
        if (EffectManager* live = self.Get())
          player.GetTransform().SetParent(&live->GetTransform());
      },
      true);
}

void EffectManager::PlayEffect(const std::string& id, engine::Transform& parent) {
  ResourceLoader* loader = ResourceLoader::Get();
  if (!loader) return;
  ReportEffect(id, parent, nullptr);
  // Loading can outlast the parent, so the callback keeps a Ref, not the plain reference.
  engine::Ref<engine::Transform> target(parent);
  loader->GetObject(
      id,
      [target](engine::GameObject& effect) {
        if (engine::Transform* p = target.Get()) {
          effect.GetTransform().SetParent(p, false);
        } else {
          effect.GetWorld().Destroy(effect);  // its parent went away meanwhile
        }
      },
      false);
}

void EffectManager::PlayEffect(const std::string& id, const engine::Vector3& position,
                               const engine::Quaternion& rotation, engine::Transform& parent) {
  ResourceLoader* loader = ResourceLoader::Get();
  if (!loader) return;
  ReportEffect(id, parent, &position);
  engine::Ref<engine::Transform> target(parent);
  loader->GetObject(
      id,
      [target, position, rotation](engine::GameObject& effect) {
        engine::Transform* p = target.Get();
        if (!p) {
          // Without its parent the new instance would stay in the world with nobody owning it.
          effect.GetWorld().Destroy(effect);
          return;
        }
        // Parent first, then the two values in its space; the scale stays the instance's own.
        effect.GetTransform().SetParent(p, false);
        effect.GetTransform().SetLocalPosition(position);
        effect.GetTransform().SetLocalRotation(rotation);
      },
      false);
}

void EffectManager::RequestInterval(std::function<void()> action, float intervalTime) {
  requestActions.push_back(std::move(action));
  // The action that ran last stays at the front until its interval is over, so a size above 1
  // means a timer is already pacing the queue. The intervalTime of such a later request is
  // ignored. Example: A, B and C requested together with 0.5 s run at 0, 0.5 and 1.0 s; the tick
  // at 1.5 s drops C and ends the timer.
  if (requestActions.size() > 1) return;
  // Run the head now; on every tick drop it and run the next, until none is left.
  auto head = requestActions.front();
  // Calls a copy, so the callable stays alive whatever the action does to the queue. An action may
  // request another one here: it finds the front still taken and just queues.
  head();
  engine::Ref<EffectManager> self(*this);
  intervalTimer_ = engine::rx::Interval(intervalTime)
                       .Subscribe([self](long long) {
                         EffectManager* live = self.Get();
                         if (!live) return;
                         if (!live->requestActions.empty()) live->requestActions.pop_front();
                         if (live->requestActions.empty()) {
                           // With the timer ended and the queue empty, the next request runs at
                           // once and brings its own interval.
                           live->intervalTimer_.Dispose();
                           return;
                         }
                         auto next = live->requestActions.front();
                         next();
                       })
                       .AddTo(*this);
}

// A call made before the player has loaded waits as a completion on the load operation, so it is
// delayed, not lost.
void EffectManager::WithSoundPlayer(std::function<void(SoundPlayer&)> call) {
  ResourceLoader* loader = ResourceLoader::Get();
  if (!loader) return;
  loader->GetComponent<SoundPlayer>("SoundPlayer", std::move(call));
}

void EffectManager::PlaySe(const std::string& id, float volume) {
  WithSoundPlayer([id, volume](SoundPlayer& p) { p.PlaySe(id, volume); });
}
void EffectManager::StopSe(float fadeTime) {
  WithSoundPlayer([fadeTime](SoundPlayer& p) { p.StopSe(fadeTime); });
}
void EffectManager::PlayBgm(const std::string& id, bool retriger, float volume) {
  WithSoundPlayer([id, retriger, volume](SoundPlayer& p) { p.PlayBgm(id, retriger, volume); });
}
void EffectManager::StopBgm(float fadeTime) {
  WithSoundPlayer([fadeTime](SoundPlayer& p) { p.StopBgm(fadeTime); });
}
void EffectManager::PauseBgm() {
  WithSoundPlayer([](SoundPlayer& p) { p.PauseBgm(); });
}
void EffectManager::PlayVoice(const std::string& id, float volume) {
  WithSoundPlayer([id, volume](SoundPlayer& p) { p.PlayVoice(id, volume); });
}
void EffectManager::StopVoice(float fadeTime) {
  WithSoundPlayer([fadeTime](SoundPlayer& p) { p.StopVoice(fadeTime); });
}

}  // namespace game
