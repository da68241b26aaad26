#include "app/platform/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <utility>
#include <vector>

#include "app/platform/sdl/SdlHandles.h"

namespace engine {
void PrintTo(const Color32& c, std::ostream* os) {
  *os << "rgba(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}
}  // namespace engine

namespace app {
namespace {

// SDL's software renderer on a memory surface: what screenshots use, no display needed.
class SdlBackendTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(surface_) << SDL_GetError();
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    ASSERT_TRUE(renderer_) << SDL_GetError();
    backend_ = std::make_unique<SdlBackend>(*renderer_);
    list_.Reset(kWidth, kHeight);
  }

  void TearDown() override { backend_.reset(); }

  // Pixel in SDL's top-left rows.
  engine::Color32 Pixel(int x, int y) {
    std::array<std::uint8_t, 4> rgba{};
    SDL_Rect r{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(renderer_.get(), &r, SDL_PIXELFORMAT_RGBA32, rgba.data(), 4), 0);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  void Triangle(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Color32 color,
                std::vector<DrawVertex>& out) {
    out.push_back({a, color, {}});
    out.push_back({b, color, {}});
    out.push_back({c, color, {}});
  }

  SdlSurfacePtr surface_;
  SdlRendererPtr renderer_;
  std::unique_ptr<SdlBackend> backend_;
  DrawList list_;
};

constexpr engine::Color32 kRed{255, 0, 0, 255};
constexpr engine::Color32 kBlue{0, 0, 255, 255};

TEST_F(SdlBackendTest, FlipsScreenYIntoSdlRows) {
  std::vector<DrawVertex> v;
  // The bottom-left quarter in screen coordinates (y up).
  Triangle({0, 0}, {32, 0}, {0, 24}, kRed, v);
  list_.AddTriangles(v, kWhiteTexture, DrawLayer::World, 0.0f);
  backend_->Clear(engine::Color::White());
  ASSERT_TRUE(backend_->Draw(list_).Ok());
  EXPECT_EQ(Pixel(3, kHeight - 3), kRed);  // bottom row in SDL terms
  EXPECT_EQ(Pixel(3, 3), (engine::Color32{255, 255, 255, 255}));
}

TEST_F(SdlBackendTest, LaterItemsPaintOverEarlierOnes) {
  std::vector<DrawVertex> far, near;
  Triangle({0, 0}, {64, 0}, {0, 48}, kBlue, far);
  Triangle({0, 0}, {40, 0}, {0, 30}, kRed, near);
  list_.AddTriangles(near, kWhiteTexture, DrawLayer::World, 1.0f);
  list_.AddTriangles(far, kWhiteTexture, DrawLayer::World, 9.0f);
  list_.Sort();
  backend_->Clear(engine::Color::White());
  ASSERT_TRUE(backend_->Draw(list_).Ok());
  EXPECT_EQ(Pixel(4, kHeight - 4), kRed);
  EXPECT_EQ(Pixel(30, kHeight - 14), kBlue);
}

// Two ground triangles from the demo's view (scaled down) sharing a vertical edge, each
// with two axis-aligned legs: together a parallelogram. SDL's software renderer used to
// take such a pair for a rectangle and leave most of the first one out.
TEST_F(SdlBackendTest, DrawsEveryTriangleOfABatchInFull) {
  std::vector<DrawVertex> v;
  Triangle({60, 8}, {44, 34}, {60, 34}, kRed, v);
  Triangle({60, 8}, {60, 34}, {96, 8}, kRed, v);
  list_.AddTriangles(v, kWhiteTexture, DrawLayer::Ground, 0.0f);
  backend_->Clear(engine::Color::White());
  ASSERT_TRUE(backend_->Draw(list_).Ok());
  EXPECT_EQ(Pixel(50, 16), kRed);  // inside the first triangle
  EXPECT_EQ(Pixel(62, 36), kRed);  // inside the second
}

// Half-transparent red over the clear colour and over blue, in separate items between
// opaque ones: the opaque runs go unblended, the translucent one still blends.
TEST_F(SdlBackendTest, OneCallPerRunOfTextureAndBlendingAndTranslucentOnesStillBlend) {
  constexpr engine::Color32 kHalfRed{255, 0, 0, 128};
  std::vector<DrawVertex> blue, moreBlue, glass;
  Triangle({0, 0}, {32, 0}, {0, 48}, kBlue, blue);
  Triangle({32, 0}, {64, 0}, {64, 48}, kBlue, moreBlue);
  Triangle({0, 0}, {64, 0}, {0, 48}, kHalfRed, glass);
  list_.AddTriangles(blue, kWhiteTexture, DrawLayer::Ground, 0.0f);
  list_.AddTriangles(moreBlue, kWhiteTexture, DrawLayer::Ground, 0.0f);
  list_.AddTriangles(glass, kWhiteTexture, DrawLayer::World, 0.0f);
  list_.AddTriangles(blue, kWhiteTexture, DrawLayer::Overlay, 0.0f);
  list_.Sort();
  backend_->Clear(engine::Color::White());
  ASSERT_TRUE(backend_->Draw(list_).Ok());
  EXPECT_EQ(backend_->Calls(), 3);                            // blue twice, glass, blue
  const engine::Color32 overWhite = Pixel(30, kHeight - 20);  // clear of both blues
  EXPECT_NEAR(overWhite.r, 255, 3);
  EXPECT_NEAR(overWhite.g, 127, 1);
  EXPECT_NEAR(overWhite.b, 127, 1);
  EXPECT_EQ(Pixel(2, kHeight - 2), kBlue);  // the last blue is on top
}

TEST_F(SdlBackendTest, NothingPaintedBeforeACoveringItemIsDrawn) {
  constexpr engine::Color32 kHalfRed{255, 0, 0, 128};
  std::vector<DrawVertex> under, cover, over;
  Triangle({0, 0}, {64, 0}, {0, 48}, kHalfRed, under);
  Triangle({-64, -48}, {192, -48}, {-64, 144}, kBlue, cover);
  Triangle({0, 0}, {16, 0}, {0, 12}, kHalfRed, over);
  list_.AddTriangles(under, kWhiteTexture, DrawLayer::Background, 0.0f);
  const std::size_t before = list_.Items().size();
  list_.AddTriangles(cover, kWhiteTexture, DrawLayer::Ground, 0.0f);
  list_.MarkCovering(before);
  list_.AddTriangles(over, kWhiteTexture, DrawLayer::World, 0.0f);
  list_.Sort();
  backend_->Clear(engine::Color::White());
  ASSERT_TRUE(backend_->Draw(list_).Ok());
  EXPECT_EQ(backend_->Calls(), 1);  // what lies over the cover; the plain cover is a clear
  EXPECT_EQ(Pixel(40, 10), kBlue);
  EXPECT_NE(Pixel(2, kHeight - 2), kBlue);  // the glass over the cover is drawn

  // The plain drawing draws all three, with the same picture.
  const engine::Color32 batchedGlass = Pixel(2, kHeight - 2);
  SdlBackend reference(*renderer_, SdlBackend::Mode::Reference);
  reference.Clear(engine::Color::White());
  ASSERT_TRUE(reference.Draw(list_).Ok());
  EXPECT_EQ(reference.Calls(), 3);
  EXPECT_EQ(Pixel(2, kHeight - 2), batchedGlass);
  EXPECT_EQ(Pixel(40, 10), kBlue);
}

// A covering item of one plain colour is the picture's background: drawn as a clear,
// it still reaches every corner, and what lies over it is drawn over it.
TEST_F(SdlBackendTest, APlainCoveringItemPaintsEveryPixelAndTheRestGoesOverIt) {
  std::vector<DrawVertex> cover, over;
  Triangle({-64, -48}, {192, -48}, {-64, 144}, kBlue, cover);
  Triangle({0, 0}, {16, 0}, {0, 12}, kRed, over);
  list_.AddTriangles(cover, kWhiteTexture, DrawLayer::Ground, 0.0f);
  list_.MarkCovering(0);
  list_.AddTriangles(over, kWhiteTexture, DrawLayer::World, 0.0f);
  list_.Sort();
  ASSERT_TRUE(backend_->DrawOver(list_, engine::Color::White()).Ok());
  EXPECT_EQ(backend_->Calls(), 1);  // the red one; the blue went out as a clear
  for (const auto& [x, y] :
       {std::pair{0, 0}, {kWidth - 1, 0}, {kWidth / 2, kHeight - 1}, {kWidth - 1, kHeight - 1}}) {
    EXPECT_EQ(Pixel(x, y), kBlue) << x << ", " << y;
  }
  EXPECT_EQ(Pixel(2, kHeight - 2), kRed);

  // Without a covering item the clear colour is the background.
  DrawList plain;
  plain.Reset(kWidth, kHeight);
  plain.AddTriangles(over, kWhiteTexture, DrawLayer::World, 0.0f);
  ASSERT_TRUE(backend_->DrawOver(plain, engine::Color::White()).Ok());
  EXPECT_EQ(Pixel(kWidth - 1, 0), (engine::Color32{255, 255, 255, 255}));
  EXPECT_EQ(Pixel(2, kHeight - 2), kRed);
}

TEST_F(SdlBackendTest, GlyphQuadsSampleTheAtlasWithTheTopRowAtTheTop) {
  // A 2 x 2 atlas: opaque top row, clear bottom row.
  TextureImage atlas;
  atlas.width = 2;
  atlas.height = 2;
  atlas.rgba = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255, 0};
  atlas.version = 1;
  ASSERT_TRUE(backend_->SetTexture(4, atlas).Ok());
  const std::array<GlyphQuad, 1> glyph{GlyphQuad{{0, 0, 64, 48}, {0, 0, 2, 2}, kBlue}};
  list_.AddGlyphs(glyph, 4, DrawLayer::Ui, 0.0f);
  backend_->Clear(engine::Color::White());
  ASSERT_TRUE(backend_->Draw(list_).Ok());
  EXPECT_EQ(Pixel(32, 2), kBlue);                                            // top
  EXPECT_EQ(Pixel(32, kHeight - 2), (engine::Color32{255, 255, 255, 255}));  // bottom
}

TEST_F(SdlBackendTest, ATurnedGlyphQuadTurnsItsBitmapWithIt) {
  // An 8 x 8 atlas, opaque in its top half; the quad is turned a quarter to the left, so
  // its top faces left.
  TextureImage atlas;
  atlas.width = 8;
  atlas.height = 8;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      atlas.rgba.insert(atlas.rgba.end(),
                        {255, 255, 255, static_cast<std::uint8_t>(y < 4 ? 255 : 0)});
    }
  }
  atlas.version = 1;
  ASSERT_TRUE(backend_->SetTexture(4, atlas).Ok());
  const std::array<GlyphQuad, 1> glyph{
      GlyphQuad{{48, 0, 48, 48}, {0, 0, 8, 8}, kBlue, {0.0f, 1.0f}, {-1.0f, 0.0f}}};
  list_.AddGlyphs(glyph, 4, DrawLayer::Ui, 0.0f);
  backend_->Clear(engine::Color::White());
  ASSERT_TRUE(backend_->Draw(list_).Ok());
  EXPECT_EQ(Pixel(8, 24), kBlue);                                   // its top, on the left
  EXPECT_EQ(Pixel(40, 24), (engine::Color32{255, 255, 255, 255}));  // its bottom
  EXPECT_EQ(Pixel(56, 24), (engine::Color32{255, 255, 255, 255}));  // beyond it
}

// Plain triangles filled straight into the target go in their place among what the
// renderer draws: under a glyph drawn after them, over one drawn before.
TEST_F(SdlBackendTest, PlainTrianglesFilledIntoTheTargetKeepThePaintingOrder) {
  constexpr engine::Color32 kHalfRed{255, 0, 0, 128};
  TextureImage atlas;
  atlas.width = 1;
  atlas.height = 1;
  atlas.rgba = {255, 255, 255, 255};
  atlas.version = 1;
  std::vector<DrawVertex> ground, glass;
  Triangle({0, 0}, {64, 0}, {0, 48}, kRed, ground);
  Triangle({0, 0}, {64, 0}, {64, 48}, kHalfRed, glass);
  const std::array<GlyphQuad, 1> low{GlyphQuad{{40, 0, 24, 24}, {0, 0, 1, 1}, kBlue}};
  const std::array<GlyphQuad, 1> high{GlyphQuad{{0, 0, 20, 20}, {0, 0, 1, 1}, kBlue}};
  list_.AddTriangles(ground, kWhiteTexture, DrawLayer::Ground, 0.0f);
  list_.AddGlyphs(low, 4, DrawLayer::World, 0.0f);
  list_.AddTriangles(glass, kWhiteTexture, DrawLayer::Overlay, 0.0f);
  list_.AddGlyphs(high, 4, DrawLayer::Ui, 0.0f);
  list_.Sort();
  auto picture = [&](SdlBackend& backend) {
    EXPECT_TRUE(backend.SetTexture(4, atlas).Ok());
    backend.Clear(engine::Color::White());
    EXPECT_TRUE(backend.Draw(list_).Ok());
    EXPECT_EQ(SDL_RenderFlush(renderer_.get()), 0);
    std::vector<engine::Color32> pixels;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  };
  SdlBackend direct(*renderer_);
  direct.FillPlainInto(*surface_);
  const std::vector<engine::Color32> filled = picture(direct);
  SdlBackend reference(*renderer_, SdlBackend::Mode::Reference);
  EXPECT_EQ(filled, picture(reference));
  EXPECT_EQ(filled[static_cast<std::size_t>(kHeight - 2) * kWidth + 2], kBlue);  // high glyph
  const engine::Color32 glassOverLow = filled[static_cast<std::size_t>(kHeight - 2) * kWidth + 62];
  EXPECT_NE(glassOverLow, kBlue);
  EXPECT_GT(glassOverLow.r, 100);
  EXPECT_GT(glassOverLow.b, 100);
}

TEST_F(SdlBackendTest, ItemsWithAnUnknownTextureAreSkippedAndReported) {
  const std::array<GlyphQuad, 1> glyph{GlyphQuad{{0, 0, 64, 48}, {0, 0, 2, 2}, kBlue}};
  list_.AddGlyphs(glyph, 9, DrawLayer::Ui, 0.0f);
  backend_->Clear(engine::Color::White());
  auto drawn = backend_->Draw(list_);
  ASSERT_FALSE(drawn.Ok());
  EXPECT_NE(drawn.ErrorMessage().find("texture 9"), std::string::npos);
  EXPECT_EQ(Pixel(32, 24), (engine::Color32{255, 255, 255, 255}));
}

TEST_F(SdlBackendTest, RefusesImagesWithoutPixels) {
  TextureImage empty;
  EXPECT_FALSE(backend_->SetTexture(2, empty).Ok());
  TextureImage wrong;
  wrong.width = 4;
  wrong.height = 4;
  wrong.rgba.resize(10);
  EXPECT_FALSE(backend_->SetTexture(2, wrong).Ok());
  EXPECT_FALSE(backend_->HasTexture(2));
}

}  // namespace
}  // namespace app
