/*
 * Turns the frame's touches into presses, clicks, drags and picks from an open dropdown list. Each
 * finger has a Pointer, made by Press, updated by Move and handed to Lift once it is out of
 * pointers_. It remembers the selectable pressed, a drag handler that may take over, or a list
 * row. Targets come from RaycastAll, which lays out the root canvases and returns hits topmost
 * first. Handlers can call back into this class, so the order of bookkeeping and callbacks matters
 * throughout.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PageCurlBook.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// Drawing order of root canvases: overlays above camera canvases, then sorting order,
// then creation.
bool DrawnBelow(const Canvas* a, const Canvas* b) {
  // false sorts before true, so canvases seen by a camera come first, that is, lowest. An overlay
  // with sortingOrder 0 stays above a camera canvas with 100.
  return std::make_tuple(a->IsOverlay(), a->sortingOrder, a->CreationOrder()) <
         std::make_tuple(b->IsOverlay(), b->sortingOrder, b->CreationOrder());
}

// Raycast targets under the point in drawing order (bottom first). Canvas groups that do
// not block raycasts let the point through everything below them.
void CollectHits(const GameObject& object, bool raycastable, Vector2 point, const Camera* camera,
                 std::vector<Graphic*>& hits) {
  if (!object.ActiveInHierarchy()) return;
  for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
    if (!group->IsEnabled()) continue;
    // A group that ignores its parents starts afresh, so it can turn raycasts back on below a
    // group that lets them through. For that reason the children are walked even while raycastable
    // is false.
    raycastable =
        group->ignoreParentGroups ? group->blocksRaycasts : raycastable && group->blocksRaycasts;
  }
  if (raycastable) {
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
      if (graphic->IsActiveAndEnabled() && graphic->raycastTarget &&
          graphic->Raycast(point, camera)) {
        hits.push_back(graphic);
      }
    }
  }
  // Children follow their parent's own graphics, as in drawing, so the last hit is the topmost.
  const Transform& transform = object.GetTransform();
  for (int i = 0; i < transform.ChildCount(); ++i) {
    CollectHits(transform.GetChild(i).GetGameObject(), raycastable, point, camera, hits);
  }
}

// Finds the nearest enabled selectable at or above the graphic, so a label inside a button leads
// to the button. One that is enabled but not interactable is still returned and keeps the touch
// from those further up.
Selectable* SelectableOf(const Graphic& graphic) {
  for (const Transform* t = &graphic.GetTransform(); t; t = t->Parent()) {
    for (Selectable* s : t->GetGameObject().GetComponents<Selectable>()) {
      if (s->IsEnabled()) return s;
    }
  }
  return nullptr;
}

// Searches separately from SelectableOf: for a button inside a draggable panel, that one finds the
// button and this one the panel.
DragHandler* DragHandlerOf(const Graphic& graphic) {
  for (const Transform* t = &graphic.GetTransform(); t; t = t->Parent()) {
    for (DragHandler* d : t->GetGameObject().GetComponents<DragHandler>()) {
      if (d->IsEnabled()) return d;
    }
  }
  return nullptr;
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
  // The touch device publishes first: its hook must be in before ours.
  world.Service<TouchDevice>();
  world.AddStageHook(FrameStage::Input, [this] { ProcessTouches(); });
  world.AddStageHook(FrameStage::Late, [this] { UpdateLayout(); });
}

void EventSystem::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) return;
  // Taken out before any handler runs, since a handler may call back and change pointers_ during
  // the loop.
  auto pointers = std::move(pointers_);
  pointers_.clear();
  for (Pointer& p : pointers) {
    // While no drag has begun, lastPosition is still the press position, so the release carries a
    // zero delta.
    const Vector2 where = p.pressPosition;
    Lift(std::move(p), where, false);
  }
  if (Dropdown* open = expanded_.Get()) open->Hide();
}

void EventSystem::AddCanvas(Canvas& canvas) {
  // Removing the canvas first keeps a repeated call from listing it twice; references to canvases
  // that are gone are dropped in the same sweep.
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
  canvases_.emplace_back(canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

std::vector<Canvas*> EventSystem::RootCanvases() const {
  std::vector<Canvas*> roots;
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* canvas = ref.Get();
    if (canvas && canvas->IsActiveAndEnabled() && !canvas->IsDead() && canvas->IsRootCanvas()) {
      roots.push_back(canvas);
    }
  }
  // Bottom first, so RaycastAll walks the result backwards.
  std::stable_sort(roots.begin(), roots.end(), DrawnBelow);
  return roots;
}

void EventSystem::UpdateLayout() {
  for (Canvas* canvas : RootCanvases()) canvas->UpdateLayout();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
  std::vector<RaycastResult> results;
  const auto roots = RootCanvases();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    Canvas* canvas = *it;
    // Brings the layout up to date, so that what moved since the last pass is hit where it is now.
    canvas->UpdateLayout();
    std::vector<Graphic*> hits;
    // The walk goes downwards from the canvas and would miss groups above it, so their verdict is
    // passed in as the starting value.
    CollectHits(canvas->GetGameObject(), CanvasGroup::AllowsRaycasts(canvas->GetGameObject()),
                screenPoint, canvas->EventCamera(), hits);
    // Hits on a panel and then its label come out as label, panel, which makes front() the topmost
    // graphic.
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
      results.push_back(RaycastResult{Ref<Graphic>(*hit), Ref<Canvas>(canvas)});
    }
  }
  return results;
}

bool EventSystem::IsPointerOverUI(Vector2 screenPoint) const {
  // RaycastAll tests graphics, not the rows of an open list, so these are asked about separately.
  if (const Dropdown* open = expanded_.Get(); open && open->OptionIndexAt(screenPoint) >= 0) {
    return true;
  }
  return !RaycastAll(screenPoint).empty();
}

Selectable* EventSystem::SelectableAt(Vector2 screenPoint) const {
  const auto hits = RaycastAll(screenPoint);
  // The topmost graphic alone decides: a plain raycast target over a button hides the button.
  if (hits.empty() || !hits.front().graphic) return nullptr;
  return SelectableOf(*hits.front().graphic);
}

void EventSystem::SetExpandedDropdown(Dropdown* dropdown) {
  Dropdown* previous = expanded_.Get();
  // Replaced before the old dropdown is hidden. Its Hide empties the slot only if it finds itself
  // there, so the new entry survives.
  expanded_ = dropdown;
  if (previous && previous != dropdown) previous->Hide();
}

EventSystem::Pointer* EventSystem::FindPointer(int fingerId) {
  for (Pointer& p : pointers_) {
    if (p.fingerId == fingerId) return &p;
  }
  return nullptr;
}

PointerEventData EventSystem::EventFor(const Pointer& pointer, Vector2 position) const {
  // The delta is measured from lastPosition, so callers build the event before they update that
  // field.
  return PointerEventData{pointer.fingerId, position, pointer.pressPosition,
                          position - pointer.lastPosition};
}

void EventSystem::ProcessTouches() {
  if (!enabled_) return;
  const std::vector<Touch> touches = world_.Service<TouchDevice>().Touches();
  // Fingers that vanished without ending (a script or recording dropped them).
  for (size_t i = 0; i < pointers_.size();) {
    const int id = pointers_[i].fingerId;
    const bool present = std::any_of(touches.begin(), touches.end(),
                                     [id](const Touch& t) { return t.fingerId == id; });
    if (present) {
      ++i;
      continue;
    }
    // Taken out before Lift runs handlers. The index stays, because the next pointer has moved
    // into this place.
    Pointer gone = std::move(pointers_[i]);
    pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(i));
    const Vector2 where = gone.pressPosition;
    Lift(std::move(gone), where, false);
  }
  for (const Touch& touch : touches) {
    switch (touch.phase) {
      case TouchPhase::Began:
        Press(touch);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (Pointer* p = FindPointer(touch.fingerId)) {
          // Moved out first, because the erase below destroys what p points to.
          Pointer lifted = std::move(*p);
          std::erase_if(pointers_, [&](const Pointer& q) { return q.fingerId == touch.fingerId; });
          // A cancelled touch goes the same way but cannot click or pick an option.
          Lift(std::move(lifted), touch.position, touch.phase == TouchPhase::Ended);
        }
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (Pointer* p = FindPointer(touch.fingerId)) Move(*p, touch.position);
        break;
    }
  }
}

void EventSystem::Press(const Touch& touch) {
  if (Pointer* old = FindPointer(touch.fingerId)) {
    // Began again without an end: the earlier touch is over.
    Pointer lifted = std::move(*old);
    std::erase_if(pointers_, [&](const Pointer& q) { return q.fingerId == touch.fingerId; });
    Lift(std::move(lifted), touch.position, false);
  }
  Pointer pointer;
  pointer.fingerId = touch.fingerId;
  pointer.pressPosition = touch.position;
  pointer.lastPosition = touch.position;
  if (Dropdown* open = expanded_.Get(); open && open->IsExpanded()) {
    // Rows are tested ahead of the raycast, so graphics under the open list do not get this touch.
    const int option = open->OptionIndexAt(touch.position);
    if (option >= 0) {
      pointer.list = open;
      pointer.option = option;
      pointers_.push_back(std::move(pointer));
      return;
    }
    // A press on the open dropdown itself carries on as a normal one, and its click then closes
    // the list.
    if (SelectableAt(touch.position) != open) {
      // Anywhere else the open list closes and the touch does nothing more.
      open->Hide();
      // Kept with nothing pressed and nothing to drag, so the finger's later phases have no
      // effect.
      pointers_.push_back(std::move(pointer));
      return;
    }
  }
  const auto hits = RaycastAll(touch.position);
  const Graphic* top = hits.empty() ? nullptr : hits.front().graphic.Get();
  Selectable* target = top ? SelectableOf(*top) : nullptr;
  // A selectable that refuses the press is not replaced by one beneath it; pressed just stays
  // empty.
  if (target && target->IsInteractableInHierarchy() &&
      !PageCurlBook::BlocksTouchesOn(target->GetGameObject())) {
    pointer.pressed = target;
  }
  // Set even when the press was refused, so a drag can still begin on a button that is not
  // interactable.
  if (top) pointer.dragCandidate = DragHandlerOf(*top);
  pointers_.push_back(pointer);
  // Comes last and uses the local copy, since the handler may change pointers_ and leave a
  // reference into it dangling.
  if (target && pointer.pressed) target->PointerDown(EventFor(pointer, touch.position));
}

void EventSystem::Move(Pointer& pointer, Vector2 position) {
  if (DragHandler* handler = pointer.dragging.Get()) {
    if (position == pointer.lastPosition) return;
    const PointerEventData event = EventFor(pointer, position);
    // Updated before the handler runs, and pointer is not touched afterwards, since it refers into
    // pointers_.
    pointer.lastPosition = position;
    handler->OnDrag(event);
    return;
  }
  DragHandler* candidate = pointer.dragCandidate.Get();
  if (!candidate || (position - pointer.pressPosition).Magnitude() < kDragThreshold) return;
  // Cleared before asking, so a finger is offered to the handler once. If refused, it keeps its
  // pressed selectable and can still click.
  pointer.dragCandidate.Reset();
  // lastPosition has not followed the finger until now: pressed at (100, 100) and past the
  // threshold at (130, 100), the first event has a delta of (30, 0).
  const PointerEventData event = EventFor(pointer, position);
  if (!candidate->IsActiveAndEnabled() || !candidate->AcceptsDrag(event)) return;
  pointer.lastPosition = position;
  pointer.dragging = candidate;
  // A drag is no tap: the pressed selectable lets go without a click.
  if (Selectable* pressed = pointer.pressed.Get()) {
    pointer.pressed.Reset();
    pressed->PointerUp(event);
  }
  candidate->OnBeginDrag(event);
}

void EventSystem::Lift(Pointer pointer, Vector2 position, bool click) {
  if (DragHandler* handler = pointer.dragging.Get()) {
    // Cut off (not lifted), it ends where it last was, without a last fling.
    handler->OnEndDrag(EventFor(pointer, click ? position : pointer.lastPosition));
  }
  if (Dropdown* list = pointer.list.Get()) {
    // The finger must lift on the row it pressed: down on row 1 and up on row 2 picks nothing and
    // leaves the list open.
    if (click && list->IsExpanded() && list->OptionIndexAt(position) == pointer.option) {
      list->SelectOption(pointer.option);
    }
  }
  Selectable* pressed = pointer.pressed.Get();
  if (!pressed) return;
  const PointerEventData event = EventFor(pointer, position);
  pressed->PointerUp(event);
  // Tested after PointerUp, whose handler may have destroyed the selectable or made it unusable.
  // The new raycast asks where the finger is now: sliding off and back still clicks unless a drag
  // took over, lifting elsewhere does not.
  if (click && pointer.pressed && pressed->IsInteractableInHierarchy() &&
      SelectableAt(position) == pressed) {
    pressed->PointerClick(event);
  }
}

}  // namespace engine
