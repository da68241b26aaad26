#pragma once

#include <string>

#include "game/foundation/SingletonComponent.h"

namespace game {

// The frame-rate readout for developers: the mean of the last five frames' delta times,
// shown as a label at the top-left corner of the screen.
class Develop : public SingletonComponent<Develop> {
 public:
  static constexpr int kWindowFrames = 5;

  // 0 until five frames have passed.
  float Fps() const { return fps; }
  // "FPS: " and the rate with two decimals.
  std::string Label() const;

  void Awake() override;
  std::string TypeName() const override { return "Develop"; }

 private:
  float fps = 0.0f;
};

}  // namespace game
