#pragma once

#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Vector2.h"

namespace engine {

// The device's touch phases; the numbers are the ones recordings store.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;  // screen pixels, origin bottom left
};

// The touch screen as the game sees it: at the Input stage of every frame it publishes
// the touches of that frame. Fed by the desktop program (mouse, touch events), by
// tests and by the simulate verb, either as finger events that happened since the
// last frame or as exact per-frame samples.
class TouchDevice final : public WorldService {
 public:
  explicit TouchDevice(World& world);

  // Finger events since the last frame. A finger that lands and lifts between two
  // frames still reports Began, then Ended on the following frame.
  void Press(int fingerId, Vector2 position);
  void MoveTo(int fingerId, Vector2 position);
  void Release(int fingerId);
  void Cancel(int fingerId);
  void ReleaseAll();

  // Exact touches for the next frame, as a script or a recording states them; they
  // replace what the finger events would give for that frame.
  void SetNextFrameTouches(std::vector<Touch> touches);

  const std::vector<Touch>& Touches() const { return touches_; }
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch* Find(int fingerId) const;
  bool IsDown(int fingerId) const;

 private:
  struct Finger {
    int id = 0;
    Vector2 position;
    bool published = false;  // Began has been reported
    bool moved = false;
    bool released = false;
    bool canceled = false;
    bool finished = false;  // its Ended or Canceled has been published
  };

  void Publish();
  Finger* FindFinger(int fingerId);

  std::vector<Finger> fingers_;  // in the order they landed
  std::vector<Touch> touches_;
  std::optional<std::vector<Touch>> scripted_;
};

}  // namespace engine
