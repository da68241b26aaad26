#pragma once

#include <cstdint>

namespace engine {

// The frame clock. Durations are seconds; frameCount counts frames begun (1 in the
// first frame).
struct Time {
  std::int64_t frameCount = 0;
  float deltaTime = 0.0f;
  double time = 0.0;
  double timeSinceLevelLoad = 0.0;
  double levelLoadTime = 0.0;
  int targetFrameRate = 30;
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0.0;
  // Real seconds since start-up; equals time in headless runs.
  double realtimeSinceStartup = 0.0;

  float FixedFrameDelta() const { return 1.0f / static_cast<float>(targetFrameRate > 0 ? targetFrameRate : 30); }
};

}  // namespace engine
