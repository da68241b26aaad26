/*
 * Turns key reports into a raw and a smoothed horizontal axis. SetKey and ReleaseAll only record
 * key state; the axis values change in Advance, which the constructor hooks to the Input stage, so
 * GetAxis and GetAxisRaw hold still between two runs of that stage. IsDown reads the live key
 * state and can be ahead of the axes.
 */
#include "engine/input/Keyboard.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

Keyboard::Keyboard(World& world) : world_(world) {
  // The hook captures this, so the keyboard must stay at one address for as long as the world runs
  // Input stages.
  world.AddStageHook(FrameStage::Input, [this] { Advance(); });
}

void Keyboard::SetKey(KeyCode key, bool down) {
  if (key == KeyCode::Count) return;
  Key& k = keys_[static_cast<size_t>(key)];
  // Only the change from up to down counts, so repeated down reports for a held key set no new
  // tap.
  if (down && !k.down) k.tapped = true;
  k.down = down;
}

void Keyboard::ReleaseAll() {
  for (Key& k : keys_) k = Key{};
}

bool Keyboard::IsDown(KeyCode key) const {
  return key != KeyCode::Count && keys_[static_cast<size_t>(key)].down;
}

bool Keyboard::Held(KeyCode key) const {
  const Key& k = keys_[static_cast<size_t>(key)];
  return k.down || k.tapped;
}

void Keyboard::Advance() {
  // Both directions must be read before the loop below clears the taps, or a key tapped between
  // frames would be lost.
  const bool left = Held(KeyCode::LeftArrow) || Held(KeyCode::A);
  const bool right = Held(KeyCode::RightArrow) || Held(KeyCode::D);
  for (Key& k : keys_) k.tapped = false;
  horizontalRaw_ = static_cast<float>(right) - static_cast<float>(left);

  // A negative step would push the value away from its target.
  const float dt = std::max(world_.GetTime().deltaTime, 0.0f);
  const float target = horizontalRaw_;
  if (target != 0.0f) {
    // Reversing starts from rest instead of gliding back through the other side.
    if (horizontal_ * target < 0.0f) horizontal_ = 0.0f;
    // With steps of 0.1 s a held right key gives 0.3, 0.6, 0.9, then 1: the clamp stops the
    // overshoot to 1.2.
    horizontal_ = target > 0.0f ? std::min(horizontal_ + kSensitivity * dt, target)
                                : std::max(horizontal_ - kSensitivity * dt, target);
  } else if (horizontal_ > 0.0f) {
    horizontal_ = std::max(horizontal_ - kGravity * dt, 0.0f);
  } else {
    horizontal_ = std::min(horizontal_ + kGravity * dt, 0.0f);
  }
}

bool Keyboard::IsHorizontal(std::string_view axis) const {
  if (axis == "Horizontal") return true;
  if (warned_.insert(std::string(axis)).second) {
    Log::Warning("Keyboard: no axis named \"" + std::string(axis) + "\" (known: Horizontal)");
  }
  return false;
}

float Keyboard::GetAxis(std::string_view axis) const {
  return IsHorizontal(axis) ? horizontal_ : 0.0f;
}

float Keyboard::GetAxisRaw(std::string_view axis) const {
  return IsHorizontal(axis) ? horizontalRaw_ : 0.0f;
}

}  // namespace engine
