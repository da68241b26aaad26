#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/sdl/OffscreenRenderer.h"
#include "app/render/FrameRenderer.h"
#include "app/render/RgbaImage.h"
#include "tests/app/PuzzleStagePlay.h"

namespace app::puzzle_test {
namespace {

// A small picture is enough to see what covers the screen.
constexpr int kPictureWidth = 192;
constexpr int kPictureHeight = 108;
// A pixel "changes a lot" when a colour channel moves by this much in one frame: grass
// turning yellow or purple does, a fade's step does not.
constexpr int kBigChange = 80;
// What share of the screen may change a lot from one frame to the next: a car, a window
// or its stamp popping up, a few pieces of confetti; never a quarter of the screen at once.
constexpr double kMostOfTheScreenChanging = 0.25;
// A colour the stage does not show (one that covers less than kSceneColourShare of the
// first frame) may cover a window's part of a frame, never most of it.
constexpr double kDominantShare = 0.5;
constexpr double kSceneColourShare = 0.02;

// Share of the pixels whose colour changed a lot between two frames of the same size.
double ChangedShare(const RgbaImage& before, const RgbaImage& after) {
  std::size_t changed = 0;
  const std::size_t count = before.pixels.size() / 4;
  for (std::size_t i = 0; i < count; ++i) {
    int most = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      most = std::max(most, std::abs(before.pixels[i * 4 + c] - after.pixels[i * 4 + c]));
    }
    if (most > kBigChange) ++changed;
  }
  return static_cast<double>(changed) / static_cast<double>(count);
}

// Colours rounded to 16 steps a channel, with the share of the picture each covers.
std::map<std::uint32_t, double> ColourShares(const RgbaImage& image) {
  std::map<std::uint32_t, double> shares;
  const std::size_t count = image.pixels.size() / 4;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = &image.pixels[i * 4];
    const std::uint32_t key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
    shares[key] += 1.0 / static_cast<double>(count);
  }
  return shares;
}

// The stage is played to its clear and on through the celebration, and every frame is
// drawn: nothing may flash the screen in flat colours.
class ClearCelebrationScreenTest : public PuzzleStagePlay,
                                   public testing::WithParamInterface<std::string> {
 protected:
  struct Worst {
    double share = 0.0;
    long frame = 0;
  };

  void Watch() {
    afterFrame_ = [this] {
      auto image = RenderOffscreen(world_, renderer_, kPictureWidth, kPictureHeight, 1);
      ASSERT_TRUE(image.Ok()) << image.ErrorMessage();
      const long frame = world_.GetTime().frameCount;
      const game::GameModePuzzle* mode = Mode();
      if (!clearFrame_ && mode && mode->IsClear()) clearFrame_ = frame;
      if (previous_) {
        const double changed = ChangedShare(*previous_, *image);
        if (changed > change_.share) change_ = {changed, frame};
      }
      const auto shares = ColourShares(*image);
      if (!scene_) scene_ = shares;
      for (const auto& [colour, share] : shares) {
        const auto known = scene_->find(colour);
        const bool inScene = known != scene_->end() && known->second >= kSceneColourShare;
        if (!inScene && share > foreign_.share) foreign_ = {share, frame};
      }
      previous_ = std::move(*image);
    };
  }

  FrameRenderer renderer_{nullptr};
  std::optional<RgbaImage> previous_;
  std::optional<std::map<std::uint32_t, double>> scene_;
  std::optional<long> clearFrame_;
  Worst change_;
  Worst foreign_;
};

TEST_P(ClearCelebrationScreenTest, NoFrameFlashesTheScreen) {
  world_.Service<engine::Screen>().SetSize(kPictureWidth, kPictureHeight);
  Boot(GetParam());
  ASSERT_TRUE(StepUntil([this] { return ReadyToPlay(); }, 120));
  Watch();
  ASSERT_TRUE(PlayScript(ClearScripts().at(GetParam())));
  game::GameModePuzzle* mode = Mode();
  ASSERT_TRUE(StepUntil([&] { return mode->IsClear(); }, 30));
  // Through the celebration, until the screen begins to fade for the next scene (or the
  // stage stays, when there is no next scene yet).
  ASSERT_TRUE(StepUntil(
      [this] {
        return game::UISystem::Get()->FadePanel()->ActiveSelf() ||
               log_.Contains("Scene transition to '");
      },
      15 * 30));
  afterFrame_ = nullptr;

  ASSERT_TRUE(clearFrame_);
  EXPECT_LT(change_.share, kMostOfTheScreenChanging)
      << "frame " << change_.frame << " (the clear was at " << *clearFrame_ << ")";
  EXPECT_LT(foreign_.share, kDominantShare)
      << "frame " << foreign_.frame << " (the clear was at " << *clearFrame_ << ")";
}

std::vector<std::string> StagesWithScripts() {
  std::vector<std::string> scenes;
  for (const auto& entry : ClearScripts()) scenes.push_back(entry.first);
  return scenes;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ClearCelebrationScreenTest,
                         testing::ValuesIn(StagesWithScripts()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return "Stage" + info.param.substr(0, 6);
                         });

}  // namespace
}  // namespace app::puzzle_test
