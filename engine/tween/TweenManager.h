#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace engine {

// Advances the world's tweens at the Tweens stage (after routines, before the late
// step) by the frame's delta time, in the order they were made. A tween made before a
// frame's Tweens stage advances in it; one made during the stage (say from another
// tween's OnComplete) first advances in the next frame. Holds every live tween, so a
// tween nobody keeps a handle to still plays to its end. Tweens that belong to a
// sequence are advanced by it instead.
class TweenManager : public WorldService {
 public:
  explicit TweenManager(World& world);
  // Tweens still alive are dropped without callbacks: the objects they would touch
  // are gone by now.
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Add(TweenPtr tween);
  // Live tweens the manager advances itself.
  int ActiveCount() const;
  void KillAll(bool complete = false);

 private:
  void RunPass();

  World& world_;  // owns this service
  std::vector<TweenPtr> tweens_;
  std::vector<TweenPtr> pending_;  // made during the pass
  bool walking_ = false;
};

}  // namespace engine
