#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/simulate/FrameLimit.h"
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

// One finger down from the frame it lands to the frame it lifts: a gesture, or one
// written sample. The touches of each frame are worked out when asked for, so a long
// gesture costs no more than a short one.
struct ScriptStroke {
  enum class Source { Sample, Tap, Gesture };

  Source source = Source::Gesture;
  int entry = 0;  // its index in "samples" or "gestures"
  int touch = 0;  // a sample's index in its "touches"
  int finger = 0;
  int first = 0;                                         // the frame it lands on
  int moveFrames = 1;                                    // Began and Moved frames
  int hold = 0;                                          // Stationary frames after them
  engine::TouchPhase phase = engine::TouchPhase::Began;  // a sample's own phase
  ScriptPoint from;
  ScriptPoint to;

  // The frame of its last touch (Ended, or a sample's one frame).
  int Last() const { return source == Source::Sample ? first : first + moveFrames + hold; }
  // Its names in messages: "gestures[2].from", "samples[0].touches[1]".
  std::string Name() const;
  std::string FromName() const;
  std::string ToName() const;
};

// The touches that drive `railbook simulate`, read from JSON (docs/simulate.md): raw
// samples per frame and gestures (tap, drag, flick), kept as strokes whose touches are
// worked out frame by frame. Frames are the world's frame numbers, 1 for the first frame
// stepped. Reading checks each entry against its finger's neighbouring entries only, not
// every earlier one, so a script of a million taps reads in seconds.
class TouchScript {
 public:
  static constexpr int kFingerCount = 10;  // fingers 0 to 9
  static constexpr int kMaxFrame = kMaxRunFrames;
  static constexpr int kDefaultDragFrames = 10;
  // The game takes a flick's speed from the last three movements of the finger, the
  // first Moved frame only giving their start: five frames is the shortest flick.
  static constexpr int kDefaultFlickFrames = 5;

  // Every error names the entry ("gestures[2].from: ...").
  static engine::Result<TouchScript> Parse(std::string_view json);
  static engine::Result<TouchScript> Load(const std::filesystem::path& file);

  // The script's own "frames", if it has one.
  std::optional<int> Frames() const { return frames_; }
  // The last frame with a touch; 0 when there is none.
  int LastFrame() const { return lastFrame_; }
  // The touches of `frame` in ascending finger order. World points go through
  // `camera`; a frame that needs one without a camera, or a point behind it, is an
  // error naming the entry.
  engine::Result<std::vector<engine::Touch>> TouchesAt(int frame,
                                                       const engine::Camera* camera) const;

 private:
  // Two entries may not have the same finger down on the same frame; an error names both.
  engine::Status Add(ScriptStroke stroke);

  // Per finger, its strokes by their first frame; they never overlap.
  std::map<int, ScriptStroke> strokes_[kFingerCount];
  std::optional<int> frames_;
  int lastFrame_ = 0;
};

}  // namespace app
