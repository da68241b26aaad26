#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/scene/ComponentType.h"
#include "engine/tween/Tween.h"
#include "engine/ui/DragHandler.h"

namespace engine {

class GameObject;
class RectTransform;

// One leaf of the book: the page seen on the right while it lies there (front) and the
// one seen on the left after it has been turned (back).
struct BookPaper {
  Ref<GameObject> front;
  Ref<GameObject> back;
};

template <>
struct FieldCodec<BookPaper> {
  static std::string Kind() { return "paper {\"front\": ref, \"back\": ref}"; }
  bool Read(const nlohmann::json& v, BookPaper& out, FieldContext& ctx) const;
};

// A picture book whose pages turn with a curl. Open at paper c, the left page is the
// back of paper c - 1 and the right page the front of paper c; paper 0's front is the
// cover. From the book's first frame (or an earlier jump) only the open spread's page
// objects are active (during a turn also the turning paper's two pages and the page it
// uncovers), so everything on the pages has woken with the scene; a page with a
// CanvasGroup of its own has it at opacity 1 while shown and 0 while hidden. The book's
// own RectTransform spans both pages, the spine at its middle.
//
// Pages are numbered from the cover: paper p's front is page 2p, its back page 2p + 1.
// Masked pages are drawn under a veil and nothing on them takes a touch.
//
// The child turns a page by dragging one finger sideways across the book (or swiping):
// the page curls after the finger; released past half way, or swiped, it completes the
// turn, else it falls back. Other fingers are ignored while one turns a page. Setting the
// current paper jumps there at once. Both land only inside the flippable range
// StartFlippingPaper..EndFlippingPaper, and both announce the new paper on OnTweenForward
// (and to the world's PageTurns) when the book has come to rest on another paper.
class PageCurlBook final : public DragHandler {
 public:
  // Whether the child may turn pages.
  bool interactable = true;
  // Page numbers (2p front, 2p + 1 back) drawn veiled.
  std::vector<int> maskPages;
  // The flippable range; EndFlippingPaper is the last paper unless the scene sets it.
  int StartFlippingPaper = 0;
  int EndFlippingPaper = -1;
  // Seconds a whole turn takes once released (a partial one takes its share).
  float turnSeconds = 0.45f;
  // A release at least this fast (book widths per second, towards the turn) completes it.
  float swipeSpeed = 0.8f;

  const std::vector<BookPaper>& Papers() const { return papers_; }
  int PaperCount() const { return static_cast<int>(papers_.size()); }
  // Replaces the papers (EndFlippingPaper follows unless it was set) and shows the spread.
  void SetPapers(std::vector<BookPaper> papers);

  int CurrentPaper() const { return currentPaper_; }
  // Jumps to the paper, clamped to the flippable range; a turn in progress is dropped.
  void SetCurrentPaper(int paper);
  int ClampToFlippable(int paper) const;

  // The paper the book has come to rest on after a turn or a jump to another paper.
  rx::Observable<int> OnTweenForward() const { return onTweenForward_; }

  static int FrontPage(int paper) { return paper * 2; }
  static int BackPage(int paper) { return paper * 2 + 1; }
  bool IsPageMasked(int page) const;
  // The page number of a page object of this book, if it is one.
  std::optional<int> PageOf(const GameObject& object) const;
  // Whether the object lies on a masked page of any book above it.
  static bool IsOnMaskedPage(const GameObject& object);
  // Whether a press on the object is refused: it lies on a masked page, or on a book that
  // is turning a page.
  static bool BlocksTouchesOn(const GameObject& object);

  // A page turn on its way: the paper turning, which way, and how far (0 flat where it
  // started, 1 flat on the other side).
  struct Turn {
    int paper = 0;
    bool forward = true;
    float progress = 0.0f;
    bool released = false;  // animating on its own towards its end
  };
  const std::optional<Turn>& CurrentTurn() const { return turn_; }
  bool IsTurning() const { return turn_.has_value(); }

  // --- drags from the event system
  bool AcceptsDrag(const PointerEventData& event) const override;
  void OnBeginDrag(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData& event) override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  std::string TypeName() const override { return "PageCurlBook"; }
  static void Describe(ComponentType<PageCurlBook>& type);

 private:
  // The child may turn pages now: interactable, active, and no canvas group above forbids it.
  bool CanTurn() const;
  void SetEndFlippingPaper(int paper);
  void SetInitialPaper(int paper);
  // Activates exactly the page objects the book shows now.
  void ShowPages();
  void SetPageActive(const Ref<GameObject>& page, bool active);
  float BookWidth() const;
  // A screen point's x in the book's own rectangle, if the point reaches its plane.
  std::optional<float> LocalX(Vector2 screenPoint) const;
  float ProgressFor(const PointerEventData& event) const;
  void Release(bool complete);
  void FinishTurn(bool completed);
  // Announces the paper the book has come to rest on (the world's PageTurns first).
  void Arrived(int from, bool animated);

  std::vector<BookPaper> papers_;
  int currentPaper_ = 0;
  bool endFlippingSet_ = false;
  bool shown_ = false;  // the pages have been shown or hidden once
  std::optional<Turn> turn_;
  int dragFinger_ = -1;
  float dragStartX_ = 0.0f;
  static constexpr std::int64_t kSwipeFrames = 3;
  float lastSpeed_ = 0.0f;  // book widths per second towards the turn's end
  std::int64_t lastMoveFrame_ = 0;
  TweenPtr tween_;
  rx::Subject<int> onTweenForward_;
};

}  // namespace engine
