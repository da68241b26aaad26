/*
 * Checks a book whose papers are turned by dragging, by swiping or by a direct jump. The fixture
 * builds five papers and records two outputs: the paper numbers from OnTweenForward and the
 * PageTurn entries sent to the PageTurns service. A typical test jumps to a paper, clears the
 * records, moves a finger over several frames, lifts it and lets the page settle, then compares
 * the current paper, the visible pages and the records. The last tests load a book from scene text
 * instead.
 */
#include "engine/ui/PageCurlBook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/TouchDevice.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageTurns.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// A book of five papers, 1000 x 600 in the middle of a 1280 x 720 pixel canvas; each
// paper's pages are children of the book named "Front<p>" and "Back<p>".
class PageCurlBookTest : public ::testing::Test {
 protected:
  PageCurlBookTest() {
    GameObject& go =
        test::MakeBox(canvas.GetGameObject(), "BookPage", {0, 0}, {1000, 600}).GetGameObject();
    go.AddComponent<Image>();  // the cover board: drags land on it
    book = &go.AddComponent<PageCurlBook>();
    std::vector<BookPaper> papers;
    // Fronts are centred at x 890 and backs at 390 on screen, so a paper shows its front on the
    // right half and, once turned, its back on the left half.
    for (int p = 0; p < 5; ++p) {
      BookPaper paper;
      paper.front =
          test::MakeBox(go, "Front" + std::to_string(p), {250, 0}, {500, 600}).GetGameObject();
      paper.back =
          test::MakeBox(go, "Back" + std::to_string(p), {-250, 0}, {500, 600}).GetGameObject();
      papers.push_back(paper);
    }
    book->SetPapers(papers);
    // Subscribed after SetPapers, so the records do not include the setup.
    book->OnTweenForward().Subscribe([this](int p) { forwards.push_back(p); });
    world.Service<PageTurns>().Add([this](const PageTurn& t) { turns.push_back(t); });
  }

  // A finger lands and moves dx pixels sideways in even steps, one per frame; it stays
  // down.
  void Drag(int finger, Vector2 from, float dx, int frames) {
    touch.Press(finger, from);
    world.Step();
    for (int i = 1; i <= frames; ++i) {
      touch.MoveTo(finger, from + Vector2{dx * static_cast<float>(i) / frames, 0.0f});
      world.Step();
    }
  }
  void Lift(int finger) {
    touch.Release(finger);
    world.Step();
  }
  // Long enough for any release to finish its turn.
  void Settle() {
    // The tests' figures put 60 pixels a frame at 1.8 book widths a second, which means 30 frames
    // a second, so 45 frames are 1.5 seconds.
    for (int i = 0; i < 45; ++i) world.Step();
  }

  // Names of the active page objects, in paper order.
  std::vector<std::string> ShownPages() const {
    std::vector<std::string> shown;
    for (const BookPaper& paper : book->Papers()) {
      if (paper.front->ActiveSelf()) shown.push_back(paper.front->Name());
      if (paper.back->ActiveSelf()) shown.push_back(paper.back->Name());
    }
    return shown;
  }

  // These are declared before the world and so destroyed after it, which keeps them valid for
  // callbacks during its teardown.
  std::vector<int> forwards;
  std::vector<PageTurn> turns;
  World world;
  Canvas& canvas = test::MakePixelCanvas(world, 1280, 720);
  TouchDevice& touch = world.Service<TouchDevice>();
  EventSystem& events = world.Service<EventSystem>();
  PageCurlBook* book = nullptr;
};

// With paper 0 current there is no earlier paper whose back could fill the left side. The
// flippable range ends at 4, the index of the last of the five papers.
TEST_F(PageCurlBookTest, OpensAtTheCoverWithOnlyItShown) {
  EXPECT_EQ(book->CurrentPaper(), 0);
  EXPECT_EQ(book->EndFlippingPaper, 4);
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"Front0"}));
}

TEST_F(PageCurlBookTest, AJumpShowsTheSpreadAndAnnouncesThePaper) {
  book->SetCurrentPaper(2);
  EXPECT_EQ(book->CurrentPaper(), 2);
  // A spread is the back of the paper before the current one and the front of the current one.
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"Back1", "Front2"}));
  EXPECT_EQ(forwards, (std::vector<int>{2}));
  book->SetCurrentPaper(2);
  EXPECT_EQ(forwards, (std::vector<int>{2})) << "staying on a paper is no move";
}

// One jump: the flippable range, the paper asked for and the paper the book should end on. The
// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct ClampCase {
  const char* name;
  int start;
  int end;
  int asked;
  int landed;
};

class PageCurlBookClampTest : public PageCurlBookTest,
                              public ::testing::WithParamInterface<ClampCase> {};

TEST_P(PageCurlBookClampTest, AJumpLandsInsideTheFlippableRange) {
  const ClampCase& c = GetParam();
  book->StartFlippingPaper = c.start;
  book->EndFlippingPaper = c.end;
  book->SetCurrentPaper(c.asked);
  EXPECT_EQ(book->CurrentPaper(), c.landed);
}

// The range limits a jump at both ends, and the number of papers limits it further: with an end of
// 12, asking for 12 still lands on 4, the last paper. A lowered end of 3 turns 4 into 3.
INSTANTIATE_TEST_SUITE_P(
    Ranges, PageCurlBookClampTest,
    ::testing::Values(ClampCase{"Inside", 0, 4, 3, 3}, ClampCase{"PastTheLastPaper", 0, 4, 9, 4},
                      ClampCase{"BeforeTheFirst", 1, 4, 0, 1},
                      ClampCase{"PastALoweredEnd", 0, 3, 4, 3}, ClampCase{"Negative", 0, 4, -2, 0},
                      ClampCase{"EndBeyondThePapers", 0, 12, 12, 4}),
    [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

TEST_F(PageCurlBookTest, MaskedPagesVeilWhatLiesOnThem) {
  // Pages are numbered front and back in turn, so paper 3 has pages 6 and 7. Paper 3 is not on
  // show here, since the book is at its cover; masking does not depend on that.
  book->maskPages = {PageCurlBook::FrontPage(3), PageCurlBook::BackPage(3)};
  GameObject& onFront =
      test::MakeBox(*book->Papers()[3].front, "Button", {0, 0}, {50, 50}).GetGameObject();
  GameObject& onOther =
      test::MakeBox(*book->Papers()[2].front, "Button", {0, 0}, {50, 50}).GetGameObject();
  EXPECT_TRUE(book->IsPageMasked(6));
  EXPECT_TRUE(book->IsPageMasked(7));
  EXPECT_FALSE(book->IsPageMasked(5));
  EXPECT_TRUE(PageCurlBook::IsOnMaskedPage(onFront));
  EXPECT_TRUE(PageCurlBook::IsOnMaskedPage(*book->Papers()[3].back));
  EXPECT_FALSE(PageCurlBook::IsOnMaskedPage(onOther));
  EXPECT_EQ(book->PageOf(*book->Papers()[3].back), 7);
  // PageOf answers for the page object itself and not for what lies on it, whereas IsOnMaskedPage
  // also covers children.
  EXPECT_EQ(book->PageOf(onFront), std::nullopt);
}

// The book spans x 140..1140 on screen, the spine at 640; a turn is done when the
// finger has crossed the book's whole width (1000 pixels).
constexpr Vector2 kRightPage{1000.0f, 360.0f};
// A drag to the left from the right page turns forward, one to the right from here turns back.
constexpr Vector2 kLeftPage{300.0f, 360.0f};

TEST_F(PageCurlBookTest, ADragPastHalfWayTurnsThePageOnceReleased) {
  book->SetCurrentPaper(1);
  // The jump to paper 1 was itself recorded, so the lists are emptied before the drag.
  forwards.clear();
  turns.clear();
  Drag(0, kRightPage, -600.0f, 30);  // 20 pixels a frame: no swipe
  ASSERT_TRUE(book->IsTurning());
  EXPECT_EQ(book->CurrentTurn()->paper, 1);
  EXPECT_TRUE(book->CurrentTurn()->forward);
  // 600 of 1000 pixels is 0.6; the tolerance of 0.02 equals one frame's movement.
  EXPECT_NEAR(book->CurrentTurn()->progress, 0.6f, 0.02f);
  // While paper 1 turns, both its sides are active, along with the pages it uncovers on the left
  // and the right.
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"Back0", "Front1", "Back1", "Front2"}));
  Lift(0);
  EXPECT_TRUE(forwards.empty()) << "announced when the page has landed, not at the release";
  Settle();
  EXPECT_FALSE(book->IsTurning());
  EXPECT_EQ(book->CurrentPaper(), 2);
  EXPECT_EQ(forwards, (std::vector<int>{2}));
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"Back1", "Front2"}));
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].from, 1);
  EXPECT_EQ(turns[0].to, 2);
  EXPECT_TRUE(turns[0].animated);
  EXPECT_EQ(turns[0].book, "BookPage");
}

// 200 pixels give a progress of 0.2, below half, at a slow 10 pixels a frame. The page returns,
// and as the current paper never changed there is nothing to announce.
TEST_F(PageCurlBookTest, AShortSlowDragFallsBackAndAnnouncesNothing) {
  book->SetCurrentPaper(1);
  forwards.clear();
  Drag(0, kRightPage, -200.0f, 20);
  ASSERT_TRUE(book->IsTurning());
  EXPECT_NEAR(book->CurrentTurn()->progress, 0.2f, 0.02f);
  Lift(0);
  Settle();
  EXPECT_FALSE(book->IsTurning());
  EXPECT_EQ(book->CurrentPaper(), 1);
  EXPECT_TRUE(forwards.empty());
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"Back0", "Front1"}));
}

TEST_F(PageCurlBookTest, ASwipeTurnsThePageThoughItMovedLittle) {
  book->SetCurrentPaper(1);
  forwards.clear();
  // The progress is just 0.18, so the speed at the lift is what completes the turn.
  Drag(0, kRightPage, -180.0f, 3);  // 60 pixels a frame, 1.8 book widths a second
  Lift(0);
  Settle();
  EXPECT_EQ(book->CurrentPaper(), 2);
  EXPECT_EQ(forwards, (std::vector<int>{2}));
}

TEST_F(PageCurlBookTest, AFingerThatRestsBeforeLiftingDoesNotSwipe) {
  book->SetCurrentPaper(1);
  forwards.clear();
  Drag(0, kRightPage, -180.0f, 3);
  // The drag is the same as in the swipe test. Ten still frames before the lift take away its
  // speed, and 0.18 alone is not enough to turn.
  for (int i = 0; i < 10; ++i) world.Step();
  Lift(0);
  Settle();
  EXPECT_EQ(book->CurrentPaper(), 1);
  EXPECT_TRUE(forwards.empty());
}

// Going back from paper 3 moves paper 2, the one lying on the left, so the turn names paper 2 and
// the book lands there. Despite its name, OnTweenForward reports this landing too.
TEST_F(PageCurlBookTest, ADragToTheRightTurnsBack) {
  book->SetCurrentPaper(3);
  forwards.clear();
  Drag(0, kLeftPage, 700.0f, 35);
  ASSERT_TRUE(book->IsTurning());
  EXPECT_EQ(book->CurrentTurn()->paper, 2);
  EXPECT_FALSE(book->CurrentTurn()->forward);
  EXPECT_EQ(ShownPages(), (std::vector<std::string>{"Back1", "Front2", "Back2", "Front3"}));
  Lift(0);
  Settle();
  EXPECT_EQ(book->CurrentPaper(), 2);
  EXPECT_EQ(forwards, (std::vector<int>{2}));
}

TEST_F(PageCurlBookTest, ABookThatIsNotInteractableIgnoresDrags) {
  book->SetCurrentPaper(1);
  forwards.clear();
  // The lock is set before the finger lands, so no turn begins, even for a fast drag over 700
  // pixels.
  book->interactable = false;
  Drag(0, kRightPage, -700.0f, 10);
  EXPECT_FALSE(book->IsTurning());
  Lift(0);
  Settle();
  EXPECT_EQ(book->CurrentPaper(), 1);
  EXPECT_TRUE(forwards.empty());
}

TEST_F(PageCurlBookTest, ABookLockedMidTurnLetsThePageFallBack) {
  book->SetCurrentPaper(1);
  forwards.clear();
  Drag(0, kRightPage, -600.0f, 30);
  ASSERT_TRUE(book->IsTurning());
  // The turn is already at 0.6 and the finger goes on to 800 pixels, which would complete it in an
  // unlocked book. The lock overrides both and the page returns to paper 1.
  book->interactable = false;
  touch.MoveTo(0, kRightPage + Vector2{-800.0f, 0.0f});
  world.Step();
  Lift(0);
  Settle();
  EXPECT_EQ(book->CurrentPaper(), 1);
  EXPECT_TRUE(forwards.empty());
}

TEST_F(PageCurlBookTest, AGroupAboveThatForbidsInteractionKeepsThePagesStill) {
  book->SetCurrentPaper(1);
  // The group sits on the canvas, an ancestor of the book, while the book's own interactable flag
  // is left alone.
  canvas.GetGameObject().AddComponent<CanvasGroup>().SetInteractable(false);
  Drag(0, kRightPage, -700.0f, 10);
  EXPECT_FALSE(book->IsTurning());
  Lift(0);
}

TEST_F(PageCurlBookTest, NoTurnLeavesTheFlippableRange) {
  // Paper 3 exists, but the lowered end forbids turning to it. The second half tries the other
  // limit: at paper 0 there is no paper to turn back.
  book->EndFlippingPaper = 2;
  book->SetCurrentPaper(2);
  Drag(0, kRightPage, -700.0f, 35);
  EXPECT_FALSE(book->IsTurning()) << "past EndFlippingPaper";
  Lift(0);
  book->SetCurrentPaper(0);
  Drag(0, kLeftPage, 700.0f, 35);
  EXPECT_FALSE(book->IsTurning()) << "before the cover";
  Lift(0);
}

TEST_F(PageCurlBookTest, ASecondFingerIsIgnoredWhileOneTurnsThePage) {
  book->SetCurrentPaper(1);
  forwards.clear();
  // This leaves the turn at 0.3, well short of half, with finger 0 still down.
  Drag(0, kRightPage, -300.0f, 15);
  const float reached = book->CurrentTurn()->progress;
  // The second finger drags the other way, harder; the page stays with the first.
  Drag(1, kLeftPage, 600.0f, 6);
  EXPECT_FLOAT_EQ(book->CurrentTurn()->progress, reached);
  Lift(1);
  EXPECT_TRUE(book->IsTurning());
  // Lifting the second finger must not count as the release of the page.
  EXPECT_FALSE(book->CurrentTurn()->released);
  for (int i = 1; i <= 15; ++i) {
    // Finger 0 goes on from 300 to 600 pixels in steps of 20, which brings the progress to 0.6, so
    // its lift completes the turn.
    touch.MoveTo(0, kRightPage + Vector2{-300.0f - 20.0f * i, 0.0f});
    world.Step();
  }
  Lift(0);
  Settle();
  EXPECT_EQ(book->CurrentPaper(), 2);
  EXPECT_EQ(forwards, (std::vector<int>{2}));
}

TEST_F(PageCurlBookTest, AJumpDropsATurnInProgressWithoutAnimating) {
  book->SetCurrentPaper(1);
  turns.clear();
  Drag(0, kRightPage, -300.0f, 15);
  // The jump comes while the finger is still down. The unfinished turn leaves no entry of its own:
  // the one record runs from 1, where the book still was, straight to 3, and the later lift
  // changes nothing.
  book->SetCurrentPaper(3);
  EXPECT_FALSE(book->IsTurning());
  Lift(0);
  Settle();
  EXPECT_EQ(book->CurrentPaper(), 3);
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_FALSE(turns[0].animated);
  EXPECT_EQ(turns[0].from, 1);
  EXPECT_EQ(turns[0].to, 3);
}

TEST_F(PageCurlBookTest, ButtonsOnMaskedPagesAndUnderADragTakeNoClick) {
  book->SetCurrentPaper(1);
  int maskedClicks = 0;
  int openClicks = 0;
  // Places a button on a page and counts its clicks. The callback refers to the counter passed in,
  // which lives in the test, so it stays valid after this helper returns.
  auto button = [&](GameObject& page, Vector2 at, int& clicks) {
    GameObject& go = test::MakeBox(page, "Button", at, {120, 120}).GetGameObject();
    go.AddComponent<Image>();
    go.AddComponent<Button>().OnClickAsObservable().Subscribe([&clicks] { ++clicks; });
  };
  button(*book->Papers()[1].front, {0, 0}, openClicks);   // screen (890, 360)
  button(*book->Papers()[0].back, {0, 0}, maskedClicks);  // screen (390, 360)
  // Masks only the left page of the open spread, so the two taps differ just in the page they land
  // on.
  book->maskPages = {PageCurlBook::BackPage(0)};
  touch.Press(0, {890, 360});
  world.Step();
  Lift(0);
  touch.Press(0, {390, 360});
  world.Step();
  Lift(0);
  EXPECT_EQ(openClicks, 1);
  EXPECT_EQ(maskedClicks, 0);
  // A swipe that starts on the button turns the page instead.
  Drag(0, {890, 360}, -120.0f, 2);
  Lift(0);
  Settle();
  EXPECT_EQ(openClicks, 1);
  EXPECT_EQ(book->CurrentPaper(), 2);
}

// The papers name their sides by path, although those objects are listed further down as children,
// so the references must be resolved once the objects exist. A null side stands for a paper
// without that page.
TEST(PageCurlBookSceneTest, TheBookIsReadFromItsSceneFile) {
  World world;
  auto document = SceneFile::Load(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "BookPage", "components": [
         {"type": "RectTransform", "fields": {"sizeDelta": [1000, 600]}},
         {"type": "PageCurlBook", "fields": {
            "papers": [{"front": {"ref": "Canvas/BookPage/Cover"}, "back": {"ref": "Canvas/BookPage/Inside"}},
                       {"front": {"ref": "Canvas/BookPage/Story"}, "back": null}],
            "currentPaper": 1, "interactable": false, "maskPages": [8, 9],
            "EndFlippingPaper": 1, "turnSeconds": 0.3, "swipeSpeed": 2}}],
       "children": [{"name": "Cover", "children": [{"name": "Picture", "components": [{"type": "Image"}]}]},
                    {"name": "Inside"}, {"name": "Story"}]}]}]})",
                                  "book.scene.json", ContentContext::Of(world));
  ASSERT_TRUE(document.Ok()) << document.ErrorMessage();
  auto roots = SceneFile::Instantiate(document.Value(), world, world.ActiveScene(),
                                      ContentContext::Of(world));
  ASSERT_TRUE(roots.Ok()) << roots.ErrorMessage();
  const Transform& bookObject = *roots->front()->GetTransform().Find("BookPage");
  const PageCurlBook& book = *bookObject.GetComponent<PageCurlBook>();
  const Image& onHiddenPage = *bookObject.Find("Cover/Picture")->GetComponent<Image>();
  // One frame runs before the checks. Cover is hidden because the book opens at paper 1, yet the
  // Image under it must be awake.
  world.Step();
  EXPECT_TRUE(onHiddenPage.IsAwake()) << "what lies on a hidden page wakes with the scene";
  ASSERT_EQ(book.PaperCount(), 2);
  EXPECT_EQ(book.CurrentPaper(), 1);
  EXPECT_FALSE(book.interactable);
  // The mask list is kept as written, even though two papers have only the pages 0 to 3.
  EXPECT_EQ(book.maskPages, (std::vector<int>{8, 9}));
  EXPECT_EQ(book.EndFlippingPaper, 1);
  EXPECT_FLOAT_EQ(book.turnSeconds, 0.3f);
  EXPECT_FLOAT_EQ(book.swipeSpeed, 2.0f);
  // Paper 1 is current, so the spread is Inside on the left and Story on the right.
  EXPECT_FALSE(book.Papers()[0].front->ActiveSelf());
  EXPECT_TRUE(book.Papers()[0].back->ActiveSelf());
  EXPECT_TRUE(book.Papers()[1].front->ActiveSelf());
  EXPECT_FALSE(book.Papers()[1].back);
}

// The mistake may be reported on loading or on instantiating; either is accepted, provided the
// message names both the unknown key and the field that holds it.
TEST(PageCurlBookSceneTest, APaperWithAnUnknownSideIsNamed) {
  World world;
  auto document = SceneFile::Load(R"({"objects": [
    {"name": "BookPage", "components": [{"type": "PageCurlBook", "fields": {
       "papers": [{"front": null, "left": null}]}}]}]})",
                                  "book.scene.json", ContentContext::Of(world));
  std::string message = document.Ok() ? "" : document.ErrorMessage();
  if (document.Ok()) {
    auto roots = SceneFile::Instantiate(document.Value(), world, world.ActiveScene(),
                                        ContentContext::Of(world));
    // Stops the test here if nothing failed, since the next line reads an error message.
    ASSERT_FALSE(roots.Ok());
    message = roots.ErrorMessage();
  }
  EXPECT_NE(message.find("left"), std::string::npos) << message;
  EXPECT_NE(message.find("papers"), std::string::npos) << message;
}

}  // namespace
}  // namespace engine
