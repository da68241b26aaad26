/*
 * Tests the turning of a page at two levels: the mapping of single points by PageCurl, and
 * pictures of a whole book rendered offscreen. The mapping tests give PageCurl a frame, a progress
 * from 0 to 1 and a direction, and ask where points on the two sides of the page are shown. The
 * picture tests build a world with a book of three papers, turn it by touch or mask a page, and
 * count the pixels that differ between pictures. A touch shows its effect only after the world has
 * been stepped.
 */
#include "app/render/PageCurl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/platform/sdl/OffscreenRenderer.h"
#include "app/render/FrameRenderer.h"
#include "app/render/RgbaImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageCurlBook.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/math/MathPrinters.h"

namespace app {
namespace {

using engine::Vector2;

// A book whose right page spans x 300..500, y 100..400.
constexpr BookFrame kFrame{300.0f, 200.0f, 100.0f, 400.0f};

void ExpectNear(Vector2 a, Vector2 b, float tolerance = 0.05f) {
  EXPECT_NEAR(a.x, b.x, tolerance) << a.x << ", " << a.y;
  EXPECT_NEAR(a.y, b.y, tolerance) << a.x << ", " << a.y;
}

TEST(PageCurlTest, ATurnStartsAndEndsOnTheFlatPages) {
  const PageCurl start(kFrame, 0.0f, true);
  ExpectNear(start.StartSidePoint({450.0f, 150.0f}), {450.0f, 150.0f});
  // Filled by EndSidePoint, and read only after a call that returned true.
  Vector2 shown;
  EXPECT_FALSE(start.EndSidePoint({150.0f, 150.0f}, shown)) << "the back is not in view yet";

  const PageCurl end(kFrame, 1.0f, true);
  ASSERT_TRUE(end.EndSidePoint({150.0f, 150.0f}, shown));
  ExpectNear(shown, {150.0f, 150.0f});
}

TEST(PageCurlTest, HalfWayTheOuterEdgeHasRolledOverAndTheLowerCornerLeads) {
  const PageCurl half(kFrame, 0.5f, true);
  Vector2 bottom;
  Vector2 top;
  // The outer edge of the page lies, turned, at the spine side of the back's layout.
  ASSERT_TRUE(half.EndSidePoint({100.0f, 100.0f}, bottom));
  ASSERT_TRUE(half.EndSidePoint({100.0f, 400.0f}, top));
  // Lying flat, the outer edge was at x = 500. Half way it is shown left of 400, the middle of the
  // right page.
  EXPECT_LT(bottom.x, 400.0f) << "past the fold";
  EXPECT_LT(bottom.x, top.x) << "the lower corner leads";
  // The spine side still lies flat.
  ExpectNear(half.StartSidePoint({305.0f, 250.0f}), {305.0f, 250.0f});
}

TEST(PageCurlTest, ABackwardTurnIsTheMirrorOfAForwardOne) {
  const PageCurl forward(kFrame, 0.3f, true);
  const PageCurl backward(kFrame, 0.3f, false);
  const Vector2 p = forward.StartSidePoint({480.0f, 200.0f});
  // The mirror line is the spine at x = 300, so x becomes 600 - x: 480 pairs with 120, and the
  // heights stay equal.
  const Vector2 q = backward.StartSidePoint({120.0f, 200.0f});
  ExpectNear(q, {600.0f - p.x, p.y});
}

// A 640 x 360 screen: a backdrop, and a book (x 70..570, y 30..330) open at paper 1 with
// plain coloured pages.
class PageCurlPictureTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;

  PageCurlPictureTest() {
    world.Service<engine::Screen>().SetSize(kWidth, kHeight);
    engine::GameObject& root = world.CreateGameObject("Canvas");
    auto& canvas = root.AddComponent<engine::Canvas>();
    // One canvas unit is one pixel here, so the sizes below can be compared directly with pixel
    // positions in the pictures.
    canvas.scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
    Box(root, "Backdrop", {0, 0}, {kWidth, kHeight}, engine::Color::FromRgba8(255, 243, 224));
    engine::GameObject& bookObject =
        Box(root, "BookPage", {0, 0}, {500, 300}, engine::Color::FromRgba8(141, 110, 99));
    book = &bookObject.AddComponent<engine::PageCurlBook>();
    const engine::Color fronts[] = {engine::Color::FromRgba8(229, 115, 115),
                                    engine::Color::FromRgba8(66, 165, 245),
                                    engine::Color::FromRgba8(102, 187, 106)};
    const engine::Color backs[] = {engine::Color::FromRgba8(255, 224, 178),
                                   engine::Color::FromRgba8(171, 71, 188),
                                   engine::Color::FromRgba8(255, 238, 88)};
    std::vector<engine::BookPaper> papers;
    for (int p = 0; p < 3; ++p) {
      // Fronts fill the right half of the book and backs the left half. With centres at 125 and
      // -125 and a width of 250, they meet at the spine, x = 320 on the screen.
      engine::GameObject& front = Box(bookObject, "Front", {125, 0}, {250, 300}, fronts[p]);
      engine::GameObject& back = Box(bookObject, "Back", {-125, 0}, {250, 300}, backs[p]);
      // A mark near the outer edge, so the bend shows.
      Box(front, "Mark", {90, 100}, {40, 40}, engine::Color::FromRgba8(40, 40, 40));
      Box(back, "Mark", {-90, 100}, {40, 40}, engine::Color::FromRgba8(250, 250, 250));
      papers.push_back(
          {engine::Ref<engine::GameObject>(front), engine::Ref<engine::GameObject>(back)});
    }
    book->SetPapers(papers);
    // With paper 1 open, the right page is its front and the left page is the back of paper 0.
    book->SetCurrentPaper(1);
    world.Step();
  }

  // The centre is counted from the middle of the parent, x to the right and y upwards.
  engine::GameObject& Box(engine::GameObject& parent, const char* name, Vector2 center,
                          Vector2 size, engine::Color color) {
    engine::GameObject& go = world.CreateGameObject(name);
    go.GetTransform().SetParent(&parent.GetTransform(), false);
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(center);
    go.AddComponent<engine::Image>().SetColor(color);
    return go;
  }

  RgbaImage Picture() {
    OffscreenRenderer target;
    auto picture = target.Render(world, renderer, kWidth, kHeight, 1);
    // Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
    // returns an image.
    EXPECT_TRUE(picture.Ok()) << picture.ErrorMessage();
    return picture.Ok() ? std::move(picture).Value() : RgbaImage{};
  }

  // Pixels that differ by more than a trace, inside and outside the rectangle
  // x0..x1 (exclusive), y0..y1 counted from the bottom.
  struct Changes {
    int inside = 0;
    int outside = 0;
  };
  // Both images must have the same size, since the loops run over a and read b at the same places.
  static Changes Compare(const RgbaImage& a, const RgbaImage& b, int x0, int y0, int x1, int y1) {
    Changes c;
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        const std::uint8_t* p = a.At(x, y);
        const std::uint8_t* q = b.At(x, y);
        const int d = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
        // The differences of the three channels are added up, so 2 in each makes 6 and is ignored,
        // while 7 counts.
        if (d <= 6) continue;
        const int up = a.height - 1 - y;  // rows are stored top down
        const bool in = x >= x0 && x < x1 && up >= y0 && up < y1;
        ++(in ? c.inside : c.outside);
      }
    }
    return c;
  }

  // The world is declared first because the two references below are taken from its services, and
  // members are initialised in the order of declaration.
  engine::World world;
  engine::TouchDevice& touch = world.Service<engine::TouchDevice>();
  engine::EventSystem& events = world.Service<engine::EventSystem>();
  FrameRenderer renderer{nullptr};
  engine::PageCurlBook* book = nullptr;
};

TEST_F(PageCurlPictureTest, TheTurningPageBendsAndNoFrameChangesTheWholeScreen) {
  const RgbaImage still = Picture();
  // The finger lands near the outer edge and drags left, 10 pixels a frame (slowly).
  touch.Press(0, {540, 180});
  // The press gets a frame of its own before the finger starts to move.
  world.Step();
  std::vector<RgbaImage> frames;
  std::vector<float> progress;
  for (int i = 1; i <= 30; ++i) {
    touch.MoveTo(0, {540.0f - 10.0f * i, 180.0f});
    world.Step();
    ASSERT_TRUE(book->IsTurning()) << "frame " << i;
    progress.push_back(book->CurrentTurn()->progress);
    frames.push_back(Picture());
  }
  touch.Release(0);
  // The finger let go after 300 pixels, past the middle of the 500 wide book, so the turn runs on
  // to paper 2 within these steps.
  for (int i = 0; i < 25; ++i) {
    world.Step();
    frames.push_back(Picture());
  }
  EXPECT_FALSE(book->IsTurning());
  EXPECT_EQ(book->CurrentPaper(), 2);

  // Early in the curl and half way the turning page looks different; the book only.
  ASSERT_LT(progress[1], 0.1f);
  // Entry 24 is the 25th move, 250 pixels of dragging, which is half the book's width of 500.
  // Entry 1 is only 20 pixels, a progress of about 0.04.
  ASSERT_NEAR(progress[24], 0.5f, 0.05f);
  // The lifted corner may rise a little over the book's edge, never beside it.
  const int margin = 40;
  const Changes early = Compare(still, frames[1], 70, 30 - margin, 570, 330 + margin);
  const Changes middle = Compare(frames[1], frames[24], 70, 30 - margin, 570, 330 + margin);
  EXPECT_GT(early.inside, 0) << "the page lifts from the first moves";
  // A quarter of one page, 18750 pixels.
  EXPECT_GT(middle.inside, 250 * 300 / 4) << "half way a large part of the page has turned";
  EXPECT_EQ(middle.outside, 0) << "nothing beside the book changes";

  // From frame to frame, never more than a part of the screen changes.
  const RgbaImage* before = &still;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Changes step = Compare(*before, frames[i], 70, 30, 570, 330);
    // Each picture is compared with the one before it, starting from the still book. A frame that
    // blanked or redrew the whole screen would exceed the limit of 57600 pixels, a quarter of the
    // screen.
    EXPECT_LT(step.inside + step.outside, kWidth * kHeight / 4) << "frame " << i;
    before = &frames[i];
  }
}

TEST_F(PageCurlPictureTest, AMaskedPageLiesUnderAPaleVeil) {
  const RgbaImage plain = Picture();
  // The mask is read when the picture is drawn, so no step is needed between the two pictures.
  book->maskPages = {engine::PageCurlBook::BackPage(0)};  // the left page
  const RgbaImage veiled = Picture();
  const Changes left = Compare(plain, veiled, 70, 30, 320, 330);
  // At least nine tenths of the page's 75000 pixels must change.
  EXPECT_GT(left.inside, 250 * 300 * 9 / 10) << "the whole left page is veiled";
  EXPECT_EQ(left.outside, 0) << "the right page and the rest stay as they were";
  // Paler: the page's orange turns lighter and greyer.
  const std::uint8_t* before = plain.At(195, kHeight - 1 - 150);
  // The sample point is the middle of the left page, 70 + 125 = 195, at 150 pixels from the
  // bottom, clear of the mark. Rows count from the top, hence the subtraction.
  const std::uint8_t* after = veiled.At(195, kHeight - 1 - 150);
  // The gap between the strongest and weakest channel, which shrinks as a colour turns grey. For
  // the page's 255, 224, 178 it is 77, so the veiled pixel must stay below 38.
  auto spread = [](const std::uint8_t* p) {
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
  };
  EXPECT_GT(after[0] + after[1] + after[2], before[0] + before[1] + before[2] + 20);
  EXPECT_LT(spread(after), spread(before) / 2);
}

}  // namespace
}  // namespace app
