/*
 * Fills random triangles twice from the same starting pixels, once through SDL's software renderer
 * and once through RasterTriangle, and requires equal bytes. The parameter chooses opacity,
 * shading and how far the corners may stray. A separate test uses RasterTriangle alone: two
 * triangles split a square along its diagonal, and every pixel must have been blended exactly
 * once.
 */
#include "app/platform/sdl/TriangleRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/platform/sdl/SdlHandles.h"

namespace app {
namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 90;

// Shaded: each corner its own colour; OneAlpha: shaded, all three with the same alpha, as
// fogged glass is.
enum class Colours { FlatOpaque, FlatTranslucent, ShadedOpaque, ShadedTranslucent, ShadedOneAlpha };

struct RasterCase {
  const char* name;
  Colours colours;
  // In pixels on each side: 40 lets x run from -40 to 160 and y from -40 to 130, so triangles are
  // cut by the picture's edges or miss it.
  float spread;  // how far beyond the picture corners may lie
};

void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.name; }

class TriangleRasterTest : public ::testing::TestWithParam<RasterCase> {};

// Random triangles over a random picture, each filled by SDL's software renderer (blended,
// as the reference drawing does) and by RasterTriangle: every byte is the same.
TEST_P(TriangleRasterTest, PaintsWhatTheSoftwareRendererPaints) {
  // RGBA32 means the byte order R, G, B, A on any machine, so the two pictures can be compared
  // byte by byte. The surface is declared before the renderer, so it outlives the renderer that
  // draws into it.
  SdlSurfacePtr surface(
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32));
  ASSERT_TRUE(surface) << SDL_GetError();
  SdlRendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
  ASSERT_TRUE(renderer) << SDL_GetError();
  const RasterCase& c = GetParam();
  // The fixed seed repeats the same triangles on every run with a given standard library, so a
  // reported triangle number can be found again.
  std::mt19937 random(23);
  std::uniform_real_distribution<float> x(-c.spread, kWidth + c.spread);
  std::uniform_real_distribution<float> y(-c.spread, kHeight + c.spread);
  // Captured by reference, so colours and positions advance one shared sequence.
  auto byte = [&random] { return static_cast<Uint8>(random() & 0xff); };
  const bool shaded = c.colours == Colours::ShadedOpaque ||
                      c.colours == Colours::ShadedTranslucent ||
                      c.colours == Colours::ShadedOneAlpha;
  const bool oneAlpha = c.colours == Colours::ShadedOneAlpha;
  const bool opaque = c.colours == Colours::FlatOpaque || c.colours == Colours::ShadedOpaque;
  int painted = 0;
  for (int n = 0; n < 400; ++n) {
    std::vector<std::uint8_t> before(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (std::uint8_t& b : before) b = byte();
    for (int row = 0; row < kHeight; ++row) {
      // Copied row by row because SDL may pad its rows: the pitch can be more than the 480 bytes
      // of pixels.
      std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + row * surface->pitch,
                  before.data() + row * kWidth * 4, kWidth * 4);
    }
    // Opaque cases draw no random alpha, so triangle n differs between them and the translucent
    // ones.
    const SDL_Color flat{byte(), byte(), byte(), opaque ? Uint8{255} : byte()};
    SDL_Vertex corners[3];
    for (SDL_Vertex& v : corners) {
      v.position = {x(random), y(random)};
      v.color = shaded ? SDL_Color{byte(), byte(), byte(), opaque ? Uint8{255} : byte()} : flat;
      if (oneAlpha) v.color.a = flat.a;
      v.tex_coord = {0.0f, 0.0f};
    }
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    ASSERT_EQ(SDL_RenderGeometry(renderer.get(), nullptr, corners, 3, nullptr, 0), 0);
    // SDL may queue drawing commands; the flush runs them before the pixels are read here and
    // overwritten in the next round.
    ASSERT_EQ(SDL_RenderFlush(renderer.get()), 0);
    std::vector<std::uint8_t> mine = before;
    RasterTriangle({mine.data(), kWidth * 4, kWidth, kHeight}, corners[0], corners[1], corners[2]);
    for (int row = 0; row < kHeight; ++row) {
      const auto* sdl = static_cast<const std::uint8_t*>(surface->pixels) + row * surface->pitch;
      const std::uint8_t* ours = mine.data() + row * kWidth * 4;
      for (int i = 0; i < kWidth * 4; ++i) {
        // Stops at the first difference. Byte 9 of a row is reported as pixel 2, channel 1.
        ASSERT_EQ(int{ours[i]}, int{sdl[i]})
            << "triangle " << n << ", pixel " << i / 4 << ", " << row << ", channel " << i % 4;
      }
    }
    if (mine != before) ++painted;
  }
  // Guards against passing because neither side draws anything; triangles that miss the picture
  // are not counted.
  EXPECT_GT(painted, 80);  // many triangles lie on the picture
}

INSTANTIATE_TEST_SUITE_P(
    Triangles, TriangleRasterTest,
    ::testing::Values(RasterCase{"FlatOpaque", Colours::FlatOpaque, 40.0f},
                      RasterCase{"FlatTranslucent", Colours::FlatTranslucent, 40.0f},
                      RasterCase{"ShadedOpaque", Colours::ShadedOpaque, 40.0f},
                      RasterCase{"ShadedTranslucent", Colours::ShadedTranslucent, 40.0f},
                      RasterCase{"ShadedOneAlpha", Colours::ShadedOneAlpha, 40.0f},
                      // Corners far off the picture, as a ground's are.
                      RasterCase{"FarCorners", Colours::ShadedTranslucent, 4000.0f}),
    [](const ::testing::TestParamInfo<RasterCase>& info) { return std::string(info.param.name); });

// Two translucent triangles sharing a sloped edge: a pixel centre on it is painted once.
TEST(TriangleRasterSharedEdgeTest, PaintsEachPixelOfASharedEdgeOnce) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(16) * 16 * 4, 0);
  const RasterTarget target{pixels.data(), 16 * 4, 16, 16};
  const SDL_Color half{255, 255, 255, 128};
  const SDL_Vertex a{{0, 0}, half, {}};
  const SDL_Vertex b{{16, 16}, half, {}};
  // The shared edge y = x runs through the centre of each diagonal pixel, such as (0.5, 0.5), so
  // both triangles have a claim to it.
  RasterTriangle(target, a, b, {{16, 0}, half, {}});
  RasterTriangle(target, a, {{0, 16}, half, {}}, b);
  for (int i = 0; i < 16 * 16; ++i) {
    // White at alpha 128 over black gives 127 when blended once. A second blend would give about
    // 191, and a gap would leave 0.
    ASSERT_EQ(int{pixels[static_cast<std::size_t>(i) * 4]}, 127)
        << "pixel " << i % 16 << ", " << i / 16;
  }
}

}  // namespace
}  // namespace app
