/*
 * Turns a book's papers under a finger: the drag callbacks start a turn, set its progress from the
 * finger's sideways travel and, on lifting, hand it to a tween that runs it to its end or back.
 * While a paper is moving, turn_ holds it and currentPaper_ keeps its old value until FinishTurn.
 * ShowPages derives the active pages from these two, so it has to run after either changes. Values
 * set before waking are only stored; Awake brings the current paper into range and Start shows the
 * first pages.
 */
#include "engine/ui/PageCurlBook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/MathF.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PageTurns.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

bool FieldCodec<BookPaper>::Read(const nlohmann::json& v, BookPaper& out, FieldContext& ctx) const {
  if (!v.is_object()) {
    return ctx.Fail("expected a paper {\"front\": ref, \"back\": ref}, got " +
                    field_detail::Describe(v));
  }
  // Unknown keys fail, so a misspelt side is reported; a side left out reaches the reference codec
  // as a null value.
  for (const auto& [key, value] : v.items()) {
    if (key != "front" && key != "back") {
      return ctx.Fail("a paper has only \"front\" and \"back\", not \"" + key + "\"");
    }
  }
  const FieldCodec<Ref<GameObject>> ref;
  ctx.PushPlace("front");
  bool ok = ref.Read(v.value("front", nlohmann::json()), out.front, ctx);
  ctx.PopPlace();
  if (!ok) return false;
  ctx.PushPlace("back");
  ok = ref.Read(v.value("back", nlohmann::json()), out.back, ctx);
  ctx.PopPlace();
  return ok;
}

void PageCurlBook::SetPapers(std::vector<BookPaper> papers) {
  papers_ = std::move(papers);
  // Without an explicit end the limit follows the number of papers; an end given through
  // SetEndFlippingPaper survives a change of papers.
  if (!endFlippingSet_) EndFlippingPaper = PaperCount() - 1;
  if (IsAwake()) SetCurrentPaper(currentPaper_);
}

void PageCurlBook::SetEndFlippingPaper(int paper) {
  EndFlippingPaper = paper;
  endFlippingSet_ = true;
}

void PageCurlBook::SetInitialPaper(int paper) {
  if (IsAwake()) {
    SetCurrentPaper(paper);
  } else {
    // Kept unclamped, because the papers and limits it depends on may still be set before Awake.
    currentPaper_ = paper;
  }
}

int PageCurlBook::ClampToFlippable(int paper) const {
  const int last = std::min(EndFlippingPaper, PaperCount() - 1);
  const int first = std::max(StartFlippingPaper, 0);
  // An empty range has to leave here, since std::clamp is undefined when its low bound exceeds the
  // high one. With no papers, last is -1 and the result is 0 or the start limit. With 5 papers and
  // limits 1 and 9, the range is 1..4, so 7 becomes 4.
  if (last < first) return first;
  return std::clamp(paper, first, last);
}

void PageCurlBook::SetCurrentPaper(int paper) {
  const int target = ClampToFlippable(paper);
  const int before = currentPaper_;
  if (tween_) {
    // Moved out first, so tween_ is already empty while Kill runs.
    TweenPtr running = std::move(tween_);
    running->Kill();
  }
  turn_.reset();
  dragFinger_ = -1;
  currentPaper_ = target;
  ShowPages();
  // Told last, so listeners find the new pages showing and no turn under way; setting the same
  // paper again is silent.
  if (target != before) Arrived(before, false);
}

bool PageCurlBook::IsPageMasked(int page) const {
  return std::find(maskPages.begin(), maskPages.end(), page) != maskPages.end();
}

std::optional<int> PageCurlBook::PageOf(const GameObject& object) const {
  for (int p = 0; p < PaperCount(); ++p) {
    if (papers_[p].front.Get() == &object) return FrontPage(p);
    if (papers_[p].back.Get() == &object) return BackPage(p);
  }
  return std::nullopt;
}

// Climbs from the object and asks, at each step, whether it is a page of a book on its direct
// parent. A page is therefore recognised only when it is an immediate child of its book's object.
bool PageCurlBook::IsOnMaskedPage(const GameObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    const Transform* parent = t->Parent();
    if (!parent) return false;
    for (const PageCurlBook* book : parent->GetGameObject().GetComponents<PageCurlBook>()) {
      if (auto page = book->PageOf(t->GetGameObject()); page && book->IsPageMasked(*page)) {
        return true;
      }
    }
  }
  return false;
}

bool PageCurlBook::BlocksTouchesOn(const GameObject& object) {
  if (IsOnMaskedPage(object)) return true;
  const PageCurlBook* book = object.GetComponentInParent<PageCurlBook>();
  return book && book->IsTurning();
}

void PageCurlBook::SetPageActive(const Ref<GameObject>& page, bool active) {
  GameObject* go = page.Get();
  if (!go) return;
  // A page's own group fades with it, so what animates on it can follow.
  CanvasGroup* group = go->GetComponent<CanvasGroup>();
  // The flag is touched only when it differs, so a page that stays visible through a turn is not
  // activated again.
  if (active && !go->ActiveSelf()) go->SetActive(true);
  if (group) group->SetAlpha(active ? 1.0f : 0.0f);
  if (!active && go->ActiveSelf()) go->SetActive(false);
}

void PageCurlBook::ShowPages() {
  // Open at c: back of c - 1 on the left, front of c on the right. A forward turn of c
  // also shows c's back and the front of c + 1 under it; a backward turn of c - 1 shows
  // its front and the back of c - 2 under it.
  shown_ = true;
  const int c = currentPaper_;
  int lowBack = c - 1;
  int highFront = c;
  if (turn_) {
    if (turn_->forward) {
      highFront = c + 1;
    } else {
      lowBack = c - 2;
    }
  }
  const int turning = turn_ ? turn_->paper : -1;
  for (int p = 0; p < PaperCount(); ++p) {
    // With c = 3, a forward turn shows fronts 3 and 4 and backs 2 and 3; a backward turn shows
    // fronts 2 and 3 and backs 1 and 2. At rest only front 3 and back 2 remain.
    const bool front = p == c || p == turning || (turn_ && p == highFront);
    const bool back = p == c - 1 || p == turning || (turn_ && p == lowBack);
    SetPageActive(papers_[p].front, front);
    SetPageActive(papers_[p].back, back);
  }
}

float PageCurlBook::BookWidth() const {
  const RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
  return rect ? rect->GetRect().width : 0.0f;
}

std::optional<float> PageCurlBook::LocalX(Vector2 screenPoint) const {
  const RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
  if (!rect) return std::nullopt;
  const Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>();
  const Camera* camera = canvas ? canvas->RootCanvas().EventCamera() : nullptr;
  const auto at =
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, camera);
  if (!at) return std::nullopt;
  return at->x;
}

float PageCurlBook::ProgressFor(const PointerEventData& event) const {
  const float width = BookWidth();
  if (width <= 0.0f || !turn_) return 0.0f;
  const auto x = LocalX(event.position);
  // A point that cannot be mapped into the book leaves the page where it was.
  if (!x) return turn_->progress;
  const float moved = *x - dragStartX_;
  // A full turn takes a drag as long as the book is wide: at width 800, a forward drag from x =
  // 300 to 100 gives 200 / 800 = 0.25. Dragging the wrong way clamps to 0.
  return MathF::Clamp01((turn_->forward ? -moved : moved) / width);
}

bool PageCurlBook::CanTurn() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetGameObject());
}

bool PageCurlBook::AcceptsDrag(const PointerEventData& event) const {
  // A released paper still counts as a turn while its tween runs, so a new drag is refused until
  // FinishTurn.
  if (!CanTurn() || turn_ || dragFinger_ >= 0) return false;
  // Sideways only: an upward or downward stroke is left to what lies under it.
  if (std::fabs(event.delta.x) <= std::fabs(event.delta.y)) return false;
  const bool forward = event.delta.x < 0.0f;
  const int target = forward ? currentPaper_ + 1 : currentPaper_ - 1;
  // The clamp doubles as a range test: a target that it would change lies outside the flipping
  // limits.
  return target >= 0 && target < PaperCount() && ClampToFlippable(target) == target;
}

void PageCurlBook::OnBeginDrag(const PointerEventData& event) {
  if (!AcceptsDrag(event)) return;
  const bool forward = event.delta.x < 0.0f;
  // Forward lifts the current paper, backward the one before it: open at 3, that is paper 3 or
  // paper 2.
  turn_ = Turn{forward ? currentPaper_ : currentPaper_ - 1, forward, 0.0f, false};
  dragFinger_ = event.fingerId;
  lastSpeed_ = 0.0f;
  // Measured from where the finger landed, so the distance moved before the drag was accepted
  // counts as progress.
  dragStartX_ = LocalX(event.pressPosition).value_or(0.0f);
  ShowPages();
  turn_->progress = ProgressFor(event);
}

void PageCurlBook::OnDrag(const PointerEventData& event) {
  if (!turn_ || turn_->released || event.fingerId != dragFinger_) return;
  if (!CanTurn()) {
    // Locked mid-turn (a window opened): the page lies back down.
    dragFinger_ = -1;
    Release(false);
    return;
  }
  turn_->progress = ProgressFor(event);
  const Time& time = GetWorld().GetTime();
  const float width = BookWidth();
  // An event without sideways movement keeps the last speed and frame, which lets OnEndDrag tell a
  // rest from a fling.
  if (event.delta.x != 0.0f && time.deltaTime > 0.0f && width > 0.0f) {
    // Book widths per second towards the turn's end.
    const float widths = event.delta.x / time.deltaTime / width;
    lastSpeed_ = turn_->forward ? -widths : widths;
    lastMoveFrame_ = time.frameCount;
  }
}

void PageCurlBook::OnEndDrag(const PointerEventData& event) {
  if (!turn_ || turn_->released || event.fingerId != dragFinger_) return;
  OnDrag(event);
  dragFinger_ = -1;
  // A finger that rested before lifting did not fling the page.
  if (GetWorld().GetTime().frameCount - lastMoveFrame_ > kSwipeFrames) lastSpeed_ = 0.0f;
  const bool swiped = lastSpeed_ >= swipeSpeed;
  const bool backSwiped = lastSpeed_ <= -swipeSpeed;
  // A fling outweighs the position: flung backwards at 0.8 the page returns, flung onwards at 0.2
  // it completes. Without one, half way decides.
  Release(!backSwiped && (swiped || turn_->progress >= 0.5f));
}

void PageCurlBook::Release(bool complete) {
  turn_->released = true;
  const float end = complete ? 1.0f : 0.0f;
  // The time shrinks with the distance left: with turnSeconds at 0.8, completing from 0.75 takes
  // 0.2 seconds. The floor keeps the duration above zero when the page is already at its end.
  const float seconds = std::max(turnSeconds * std::fabs(end - turn_->progress), 1e-3f);
  // The callbacks check this reference on each call, so they do nothing once the book is gone.
  Ref<PageCurlBook> self(this);
  tween_ = tweens::To([self] { return self && self->turn_ ? self->turn_->progress : 0.0f; },
                      [self](float v) {
                        if (self && self->turn_) self->turn_->progress = v;
                      },
                      end, seconds);
  tween_->SetEase(Ease::OutQuad).SetLink(GetGameObject()).OnComplete([self, complete] {
    if (self) self->FinishTurn(complete);
  });
}

void PageCurlBook::FinishTurn(bool completed) {
  if (!turn_) return;
  // Copied because turn_ must be empty before ShowPages, which would otherwise keep the turning
  // pages active.
  const Turn turn = *turn_;
  turn_.reset();
  tween_.reset();
  const int before = currentPaper_;
  // Forward over paper 2 opens the book at 3; backward over paper 2 opens it at 2. A turn that
  // fell back changes nothing and notifies nobody.
  if (completed) currentPaper_ = turn.forward ? turn.paper + 1 : turn.paper;
  ShowPages();
  if (currentPaper_ != before) Arrived(before, true);
}

// Expects currentPaper_ to hold the new paper already, as both reports read it from there.
void PageCurlBook::Arrived(int from, bool animated) {
  if (PageTurns* turns = GetWorld().FindService<PageTurns>()) {
    turns->Notify(PageTurn{GetGameObject().Name(), from, currentPaper_, animated});
  }
  onTweenForward_.OnNext(currentPaper_);
}

void PageCurlBook::Awake() {
  if (!endFlippingSet_ && EndFlippingPaper < 0) EndFlippingPaper = PaperCount() - 1;
  currentPaper_ = ClampToFlippable(currentPaper_);
}

void PageCurlBook::Start() {
  // Not in Awake: what lies on the pages wakes with the scene, hidden pages too.
  if (!shown_) ShowPages();
}

void PageCurlBook::OnDestroy() {
  if (tween_) {
    TweenPtr running = std::move(tween_);
    running->Kill();
  }
  // Ends the stream for its subscribers, after the tween is stopped so that no turn can finish
  // later.
  onTweenForward_.OnCompleted();
}

void PageCurlBook::Describe(ComponentType<PageCurlBook>& type) {
  // Setters stand where an assignment has to do more than store, such as remembering that the end
  // limit was chosen.
  type.Setter("papers", &PageCurlBook::SetPapers)
      .Setter("currentPaper", &PageCurlBook::SetInitialPaper)
      .Field("interactable", &PageCurlBook::interactable)
      .Field("maskPages", &PageCurlBook::maskPages)
      .Field("StartFlippingPaper", &PageCurlBook::StartFlippingPaper)
      .Setter("EndFlippingPaper", &PageCurlBook::SetEndFlippingPaper)
      .Field("turnSeconds", &PageCurlBook::turnSeconds)
      .Field("swipeSpeed", &PageCurlBook::swipeSpeed);
}

}  // namespace engine
