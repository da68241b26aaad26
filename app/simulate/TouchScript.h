#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/input/TouchDevice.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace app {

// A place a finger touches: screen pixels (origin bottom left) as written, or a world
// point that is placed through the main camera of the frame it is needed in.
struct ScriptPoint {
  bool world = false;
  engine::Vector3 value;  // screen points keep z = 0

  bool operator==(const ScriptPoint&) const = default;
};

// One finger on one frame of a compiled script: at `from` moved toward `to` by t (0 at
// from, 1 at to; both the same point for a still finger).
struct PlannedTouch {
  int finger = 0;
  engine::TouchPhase phase = engine::TouchPhase::Began;
  ScriptPoint from;
  ScriptPoint to;
  float t = 0.0f;
  std::string fromName;  // the entry, for messages: "gestures[2].from"
  std::string toName;
};

// The touches that drive `railbook simulate`, read from JSON (docs/simulate.md):
// raw samples per frame and gestures (tap, drag, flick) compiled to samples. Frames
// are the world's frame numbers, 1 for the first frame stepped.
class TouchScript {
 public:
  static constexpr int kFingerCount = 10;  // fingers 0 to 9
  static constexpr int kMaxFrame = 100'000'000;

  // Every error names the entry ("gestures[2].from: ...").
  static engine::Result<TouchScript> Parse(std::string_view json);
  static engine::Result<TouchScript> Load(const std::filesystem::path& file);

  // The script's own "frames", if it has one.
  std::optional<int> Frames() const { return frames_; }
  // The last frame with a touch; 0 when there is none.
  int LastFrame() const { return plan_.empty() ? 0 : plan_.rbegin()->first; }
  bool HasTouches(int frame) const { return plan_.count(frame) != 0; }
  // The touches of `frame` in ascending finger order. World points go through
  // `camera`; a frame that needs one without a camera, or a point behind it, is an
  // error naming the entry.
  engine::Result<std::vector<engine::Touch>> TouchesAt(int frame,
                                                       const engine::Camera* camera) const;
  // The compiled script: per frame, its fingers in ascending order.
  const std::map<int, std::vector<PlannedTouch>>& Plan() const { return plan_; }

 private:
  std::map<int, std::vector<PlannedTouch>> plan_;
  std::optional<int> frames_;
};

}  // namespace app
