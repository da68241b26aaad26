/*
 * Keeps a frame rate from a sliding window of frame times and draws it as a label in each GUI
 * pass.
 */
#include "game/devtools/Develop.h"

#include <cstdio>
#include <numeric>
#include <vector>

#include "engine/rx/FrameStreams.h"
#include "engine/ui/ImmediateGui.h"

namespace game {

std::string Develop::Label() const {
  char text[48];
  std::snprintf(text, sizeof text, "FPS: %.2f", static_cast<double>(fps));
  return text;
}

void Develop::Awake() {
  if (!CheckInstance()) return;
  engine::rx::EveryUpdate(*this)
      .Select([this](engine::rx::Unit) { return GetWorld().GetTime().deltaTime; })
      .Buffer(kWindowFrames, 1)
      .Subscribe([this](const std::vector<float>& deltas) {
        // The windows overlap, a new one starting each frame: five deltas of 0.02 s have a mean of
        // 0.02 and so give 50 FPS.
        const float mean =
            std::accumulate(deltas.begin(), deltas.end(), 0.0f) / static_cast<float>(deltas.size());
        // A window of paused frames has no rate; the last one stays.
        if (mean > 0.0f) fps = 1.0f / mean;
      })
      .AddTo(*this);
  GetWorld().Service<engine::ImmediateGui>().AddPass(
      *this, [this](engine::ImmediateGui& gui) { gui.Label(Label()); });
}

}  // namespace game
