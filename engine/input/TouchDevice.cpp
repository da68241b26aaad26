/*
 * Collects finger events and turns them into one list of touches per frame. Press, MoveTo, Release
 * and Cancel edit the records in fingers_; Publish, hooked to the Input stage, derives a phase
 * from each record's flags and rebuilds touches_, which Find and IsDown read. Events therefore
 * become visible only at the next Input stage, and a lifted finger keeps its record until its end
 * has been published.
 */
#include "engine/input/TouchDevice.h"

#include <algorithm>

namespace engine {

TouchDevice::TouchDevice(World& world) {
  world.AddStageHook(FrameStage::Input, [this] { Publish(); });
}

TouchDevice::Finger* TouchDevice::FindFinger(int fingerId) {
  for (auto& f : fingers_) {
    // A finger that has lifted no longer matches, so the same id landing again gets a record of
    // its own while the old one still waits to report its end.
    if (f.id == fingerId && !f.released && !f.canceled) return &f;
  }
  return nullptr;
}

void TouchDevice::Press(int fingerId, Vector2 position) {
  if (Finger* f = FindFinger(fingerId)) {
    f->moved = f->moved || f->position != position;
    f->position = position;
    return;
  }
  fingers_.push_back(Finger{fingerId, position});
}

void TouchDevice::MoveTo(int fingerId, Vector2 position) {
  if (Finger* f = FindFinger(fingerId)) {
    if (f->position != position) f->moved = true;
    f->position = position;
  }
}

void TouchDevice::Release(int fingerId) {
  if (Finger* f = FindFinger(fingerId)) f->released = true;
}

void TouchDevice::Cancel(int fingerId) {
  if (Finger* f = FindFinger(fingerId)) f->canceled = true;
}

void TouchDevice::ReleaseAll() {
  for (auto& f : fingers_) f.released = true;
}

void TouchDevice::SetNextFrameTouches(std::vector<Touch> touches) { scripted_ = std::move(touches); }

void TouchDevice::Publish() {
  touches_.clear();
  // The finger records are not touched here, so phases still due wait for the next frame without a
  // script.
  if (scripted_) {
    touches_ = std::move(*scripted_);
    scripted_.reset();
    return;
  }
  for (auto& f : fingers_) {
    TouchPhase phase;
    if (!f.published) {
      phase = TouchPhase::Began;  // even if it already lifted: Ended comes next frame
      f.published = true;
    } else if (f.canceled) {
      // Tested before released, so a canceled finger that ReleaseAll also marks still reports
      // Canceled.
      phase = TouchPhase::Canceled;
      f.finished = true;
    } else if (f.released) {
      phase = TouchPhase::Ended;
      f.finished = true;
    } else {
      phase = f.moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    // Cleared for a new finger too: movement before its first frame is already part of the Began
    // position.
    f.moved = false;
    touches_.push_back(Touch{f.id, phase, f.position});
  }
  // Erased after the loop, since erasing inside it would invalidate the iteration.
  std::erase_if(fingers_, [](const Finger& f) { return f.finished; });
}

const Touch* TouchDevice::Find(int fingerId) const {
  for (const auto& t : touches_) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

bool TouchDevice::IsDown(int fingerId) const {
  const Touch* t = Find(fingerId);
  return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}

}  // namespace engine
