/*
 * Acts as the child's finger, giving at most one touch per frame. NextTouches carries on a running
 * gesture or rests after one; only when idle does it call Decide, which picks a handler by the
 * game mode present in the world. A handler may start a gesture and passes Wait a few words on
 * what the child is doing. Taps meant to happen once leave a mark in done_, which SceneChanged
 * clears, so it must be called at each change of main scene. Setting blocked_ stops all further
 * decisions.
 */
#include "app/autoplay/ChildPlayer.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "app/autoplay/ScreenPoints.h"
#include "app/solver/RailRoutes.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PageCurlBook.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameModeBase.h"
#include "game/flow/GameModeBoot.h"
#include "game/flow/GameModeEnding.h"
#include "game/flow/GameModeEnding2.h"
#include "game/flow/GameModeEpilogue.h"
#include "game/flow/GameModePrologue.h"
#include "game/flow/GameModePuzzle.h"
#include "game/flow/GameModeStory.h"
#include "game/flow/GameModeTitle.h"
#include "game/flow/TermsOfServiceWindow.h"
#include "game/flow/UnloadSceneButton.h"
#include "game/menu/GameModeMainMenu.h"
#include "game/menu/LikeButton.h"
#include "game/menu/LikeScore.h"
#include "game/menu/StageButton.h"
#include "game/rail/RailTilemap.h"
#include "game/trains/Train.h"
#include "game/ui/UISystem.h"

namespace app {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr const char* kNewStoryWindow = "TitleUI_NewStory";
constexpr const char* kReplayWindow = game::GameModeMainMenu::kReplayWindow;
constexpr const char* kHeartWindow = game::GameModeMainMenu::kHeartWindow;
// How far the finger moves on the ground per frame: a calm child's drag.
constexpr float kFingerStep = 0.2f;
// The car lags behind the finger, so the finger goes this far past where it aims.
constexpr float kPast = 1.5f;
constexpr int kHoldLimit = 150;
// Frames a page turn takes the finger across the book.
constexpr int kTurnFrames = 20;
// Seconds the heart window may stay after its hearts were handed over before the child
// closes it itself.
constexpr int kHeartWindowFrames = 30 * 6;

// The screen points of a finger following ground points at the finger's pace.
std::vector<Vector2> FingerPath(engine::World& world, const std::vector<Vector3>& ground) {
  // Steps are laid out on the ground and then projected, so the pace is even in the world and not
  // on the screen.
  std::vector<Vector2> path;
  if (ground.empty()) return path;
  path.push_back(ScreenOfGround(world, ground.front()));
  for (size_t i = 1; i < ground.size(); ++i) {
    const Vector3 from = ground[i - 1];
    const Vector3 to = ground[i];
    // Rounded down, so a step can be a little longer than kFingerStep: 0.5 of ground gives 2 steps
    // of 0.25. Points that coincide still get one step, which avoids a division by zero.
    const int steps = std::max(1, static_cast<int>((to - from).Magnitude() / kFingerStep));
    // Starts at 1 because the segment's first point is already in the path.
    for (int s = 1; s <= steps; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(steps);
      path.push_back(ScreenOfGround(world, from + (to - from) * t));
    }
  }
  return path;
}

// The car itself is added when the enumeration leaves it out, so the chain is never empty.
// InPrologue relies on this to tell its own cars from the others.
std::vector<game::Train*> ChainOf(game::Train& car) {
  std::vector<game::Train*> chain;
  for (game::Train* member : car.GetEnumerator()) {
    if (member) chain.push_back(member);
  }
  if (std::find(chain.begin(), chain.end(), &car) == chain.end()) chain.push_back(&car);
  return chain;
}

// Papers run one ahead of stories: story 2 is on paper 3.
int StoryOfPaper(int paper) { return paper - 1; }
int PaperOfStory(int story) { return story + 1; }

}  // namespace

// Meant for one call per frame, since the counters count calls. A gesture begun by Decide gives
// its first touch in the same call.
std::vector<engine::Touch> ChildPlayer::NextTouches() {
  ++framesInScene_;
  ++sinceTap_;
  if (!gesture_ && pause_ > 0) {
    --pause_;
    return {};
  }
  if (!gesture_) Decide();
  if (!gesture_) return {};
  // The touch is taken out before the gesture is dropped, so the last one still reaches the game.
  std::optional<engine::Touch> touch = gesture_->Next();
  if (gesture_->Done()) {
    gesture_.reset();
    pause_ = kPauseFrames;
  }
  if (!touch) return {};
  return {*touch};
}

// Gives up a gesture in mid-course, as its target belonged to the scene just left. sinceTap_ and
// blocked_ are kept.
void ChildPlayer::SceneChanged() {
  gesture_.reset();
  pause_ = 0;
  framesInScene_ = 0;
  done_.clear();
  line_ = -1;
  lineShown_ = 0;
  windowFrames_ = 0;
  heartWindowAsked_ = 0;
  bookSettled_ = 0;
  doing_ = "waiting for the scene";
}

bool ChildPlayer::IsLoaded(const std::string& scene) const {
  const engine::Scene* found = world_.Service<engine::SceneManager>().GetSceneByName(scene);
  return found && found->IsLoaded();
}

bool ChildPlayer::ScreenUncovered() const {
  const game::UISystem* ui = game::UISystem::Get();
  return ui && ui->IsSetuped() && ui->FadePanel() && !ui->FadePanel()->ActiveSelf();
}

// Returns false and starts nothing when the target has no point to tap. Callers set their done_
// mark only on true, so a failed tap is tried again at the next decision.
bool ChildPlayer::Tap(const engine::Selectable& target) {
  const std::optional<Vector2> at = TapPointOf(target);
  if (!at) return false;
  gesture_ = FingerGesture::Tap(*at);
  sinceTap_ = 0;
  return true;
}

void ChildPlayer::TapFree() {
  gesture_ = FingerGesture::Tap(FreeScreenPoint(world_));
  sinceTap_ = 0;
}

bool ChildPlayer::CloseWindow(const std::string& scene) {
  for (game::UnloadSceneButton* close : world_.FindObjectsOfType<game::UnloadSceneButton>()) {
    // Close buttons are told apart by the scene they belong to, as several windows may be open at
    // once.
    if (close->GetGameObject().GetScene().Name() != scene) continue;
    const auto* button = close->GetGameObject().GetComponent<engine::Button>();
    if (button && button->IsInteractableInHierarchy() && Tap(*button)) return true;
  }
  return false;
}

// The first mode found wins, so the order of the tests settles which handler runs.
void ChildPlayer::Decide() {
  if (blocked_) return;
  if (world_.FindObjectOfType<game::GameModeBoot>()) return InBoot();
  if (world_.FindObjectOfType<game::GameModeTitle>()) return InTitle();
  if (auto* prologue = world_.FindObjectOfType<game::GameModePrologue>()) {
    return InPrologue(*prologue);
  }
  if (auto* story = world_.FindObjectOfType<game::GameModeStory>()) return InStory(*story);
  if (auto* menu = world_.FindObjectOfType<game::GameModeMainMenu>()) return InMenu(*menu);
  if (world_.FindObjectOfType<game::GameModePuzzle>()) {
    // RunAutoplay gives an unsolved puzzle to the solver before asking the child, so only the time
    // after the clear comes here.
    return Wait("watching the celebration of the cleared puzzle");
  }
  if (world_.FindObjectOfType<game::GameModeEnding>()) return Wait("watching the parade");
  if (world_.FindObjectOfType<game::GameModeEnding2>() ||
      world_.FindObjectOfType<game::GameModeEpilogue>()) {
    return TapOn();
  }
  Wait("looking for something to play in '" + world_.ActiveScene().Name() +
       "' (no game mode the child knows)");
}

void ChildPlayer::InBoot() {
  if (auto* terms = world_.FindObjectOfType<game::TermsOfServiceWindow>()) {
    engine::GameObject* agree = terms->AgreementButton.Get();
    const auto* button = agree ? agree->GetComponent<engine::Button>() : nullptr;
    // The mark prevents a second tap while the window is still there after the first.
    if (button && agree->ActiveInHierarchy() && !done_.count("terms")) {
      if (Tap(*button)) {
        done_.insert("terms");
        return Wait("accepting the terms of service");
      }
    }
    return Wait("waiting for the terms of service window");
  }
  Wait("watching the splash");
}

void ChildPlayer::InTitle() {
  if (!ScreenUncovered()) return Wait("waiting for the title to fade in");
  // Handled before the title panel, so the title is not tapped while the notice is open.
  if (IsLoaded(kNewStoryWindow)) {
    TapFree();
    return Wait("closing the notice of the new story");
  }
  auto* title = world_.FindObjectOfType<game::GameModeTitle>();
  const engine::Button* panel = title ? title->TouchPanel() : nullptr;
  if (panel && !done_.count("title") && Tap(*panel)) {
    done_.insert("title");
    return Wait("tapping the title");
  }
  Wait("waiting for the title to go on");
}

void ChildPlayer::InPrologue(game::GameModePrologue& mode) {
  using Task = game::GameModePrologue::ChildTask;
  game::Train* hero = mode.MainCharacter();
  if (mode.WaitingFor() == Task::None || !hero) return Wait("watching the prologue");
  // The drag tests its end condition in later frames, when the car may be gone. The reference then
  // gives null and the drag ends, where a plain pointer would dangle.
  engine::Ref<game::Train> heroRef(*hero);
  const Vector3 from = hero->GetTransform().Position();
  if (mode.WaitingFor() == Task::Move) {
    const float x = mode.MoveTargetX();
    // Aims right of both the target and the car. With the target at x = 4, a car at 1 gets a
    // finger path to 5.5 and a car at 5 one to 6.5.
    const Vector3 to{std::max(x, from.x) + kPast, from.y, from.z};
    gesture_ = FingerGesture::Drag(
        FingerPath(world_, {from, to}),
        [heroRef, x] {
          const game::Train* car = heroRef.Get();
          return !car || car->GetTransform().Position().x > x;
        },
        kHoldLimit);
    return Wait("driving the main character to the right, past x = " + std::to_string(x));
  }
  // Couple: along the rails to the nearest car that is not in the main character's chain.
  const std::vector<game::Train*> chain = ChainOf(*hero);
  game::Train* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (game::Train* car : world_.FindObjectsOfType<game::Train>()) {
    // The chain includes the main character, which would otherwise win with a distance of 0.
    if (std::find(chain.begin(), chain.end(), car) != chain.end()) continue;
    const float distance = (car->GetTransform().Position() - from).Magnitude();
    if (distance < best) {
      best = distance;
      nearest = car;
    }
  }
  if (!nearest) return Wait("looking for a car to couple to the main character");
  const Vector3 target = nearest->GetTransform().Position();
  std::vector<Vector3> ground{from};
  if (const auto* rail = world_.FindObjectOfType<game::RailTilemap>()) {
    const RailRoutes routes(*rail);
    // Cells with a car on them, which the route is told not to pass through.
    std::unordered_set<engine::Vector3Int> standing;
    for (const game::Train* car : world_.FindObjectsOfType<game::Train>()) {
      standing.insert(routes.CellOf(car->GetTransform().Position()));
    }
    const auto route =
        routes.Find(routes.CellOf(from), routes.CellOf(target),
                    [&standing](engine::Vector3Int cell) { return standing.count(cell) == 0; });
    // Skips the route's first cell, since the path already starts at the car's exact position.
    for (size_t i = 1; i < route.size(); ++i) ground.push_back(routes.Center(route[i]));
  }
  // Without a rail map or a route of two cells, the finger heads straight for the car. This also
  // guarantees the two points the next lines read.
  if (ground.size() < 2) ground.push_back(target);
  const Vector3 last = ground.back();
  const Vector3 before = ground[ground.size() - 2];
  // Carries the last direction on by kPast: coming from x = 5 to x = 6, the finger ends at 7.5.
  ground.push_back(last + (last - before).Normalized() * kPast);
  // Remembers the length before the drag. Any growth of the chain ends it, even when a car other
  // than the nearest couples.
  const size_t length = chain.size();
  gesture_ = FingerGesture::Drag(
      FingerPath(world_, ground),
      [heroRef, length] {
        game::Train* car = heroRef.Get();
        return !car || ChainOf(*car).size() > length;
      },
      kHoldLimit);
  Wait("coupling " + nearest->GetGameObject().Name() + " to the main character");
}

void ChildPlayer::InStory(game::GameModeStory& mode) {
  // A new line restarts the reading time, so each one is looked at for its full share.
  if (mode.LineIndex() != line_) {
    line_ = mode.LineIndex();
    lineShown_ = 0;
  }
  if (line_ < 0 || !ScreenUncovered()) return Wait("waiting for the story to begin");
  if (mode.IsTyping()) return Wait("listening to line " + std::to_string(line_ + 1));
  // Fully shown: a moment to look, then the tap that goes on.
  if (++lineShown_ < kReadFrames) return Wait("looking at line " + std::to_string(line_ + 1));
  TapFree();
  // If the tap did not move the story on, the child looks at the line for the whole time again
  // before the next tap.
  lineShown_ = 0;
  Wait("tapping the story on after line " + std::to_string(line_ + 1));
}

// Sets no done_ mark, because these scenes may need many taps; sinceTap_ keeps them at least
// kTapPeriod frames apart.
void ChildPlayer::TapOn() {
  if (!ScreenUncovered()) return Wait("watching the closing scene");
  if (sinceTap_ >= kTapPeriod) TapFree();
  Wait("tapping to go on");
}

// Works down a fixed order: open windows, the stamps, hearts to collect, the next stage's button,
// and last a page turn. Each step returns, so a later one is reached only when nothing earlier is
// pending.
void ChildPlayer::InMenu(game::GameModeMainMenu& menu) {
  if (!ScreenUncovered()) return Wait("waiting for the book to open");
  // The windows over the book first.
  if (IsLoaded(kReplayWindow)) {
    // The result can be ignored: while the window stays loaded, the next decision comes back here
    // and tries again.
    CloseWindow(kReplayWindow);
    return Wait("closing the offer to watch the story again");
  }
  if (IsLoaded(kHeartWindow)) {
    // The window has come, so the wait for it is over.
    heartWindowAsked_ = 0;
    ++windowFrames_;
    auto* like = world_.FindObjectOfType<game::LikeButton>();
    const auto* button = like ? like->GetGameObject().GetComponent<engine::Button>() : nullptr;
    // `button` is set only when `like` is, which makes the call to Hearts valid. Tap stands last
    // so that no finger moves unless all the rest holds.
    if (button && !done_.count("like") && like->Hearts() > 0 && Tap(*button)) {
      done_.insert("like");
      return Wait("handing " + std::to_string(like->Hearts()) + " hearts over");
    }
    // With nothing handed over, the child closes the window at once. After a handover it waits
    // until windowFrames_ passes 180.
    if (!done_.count("like") || windowFrames_ > kHeartWindowFrames) CloseWindow(kHeartWindow);
    return Wait("waiting for the heart window to close");
  }
  // The window is gone, so the next one, for another story, starts with a fresh count and may be
  // handed its own hearts.
  windowFrames_ = 0;
  done_.erase("like");
  // Counts down to zero and goes on in that same call: from 3 it waits twice, then proceeds. This
  // keeps the child from choosing a stage while the heart window is still on its way.
  if (heartWindowAsked_ > 0 && --heartWindowAsked_ > 0) return Wait("waiting for the heart window");
  engine::PageCurlBook* book = world_.FindObjectOfType<engine::PageCurlBook>();
  if (!book) return Wait("looking for the book");
  // The book is closed to touches while its stamps play and opens again the moment it
  // asks for the replay offer, which comes a frame later.
  bookSettled_ = book->interactable && !book->IsTurning() ? bookSettled_ + 1 : 0;
  // The count falls back to 0 whenever the book is turning or closed to touches, so the settled
  // frames must follow one another.
  if (bookSettled_ < kSettleFrames) return Wait("watching the stamps");

  // The hearts of the story on the open spread, once it is finished.
  const auto& prefs = engine::Preferences::Instance();
  const int story = StoryOfPaper(book->CurrentPaper());
  // One mark per story, so hearts on another spread can still be collected in the same visit to
  // the menu.
  const std::string heartsDone = "hearts" + std::to_string(story);
  if (!done_.count(heartsDone) && prefs.GetInt(game::GameModeBase::TenderHeartKey(story), 0) > 0) {
    for (game::LikeScore* score : world_.FindObjectsOfType<game::LikeScore>()) {
      if (score->StoryNo() != story) continue;
      const engine::Button* heart = score->ShownHeartButton();
      if (heart && heart->IsInteractableInHierarchy() && Tap(*heart)) {
        done_.insert(heartsDone);
        heartWindowAsked_ = kWindowWaitFrames;
        return Wait("opening the heart window of story " + std::to_string(story));
      }
    }
  }

  // Then the pulsing button of the next stage.
  const int next = prefs.GetInt("NextStage", 0);
  game::StageButton* target = nullptr;
  for (const auto& ref : menu.StageButtons()) {
    if (ref.Get() && ref.Get()->GetStageNo() == next) target = ref.Get();
  }
  if (!target) {
    // Waiting could not help here, so the run is ended with this reason instead of standing still
    // until the stuck limit.
    blocked_ = "the book has no button for the next stage " + std::to_string(next);
    return;
  }
  const std::string& scene = target->GetGameObject().Name();
  // The button's object carries the scene's name. Checking the build list before the tap gives a
  // clear reason to stop.
  if (world_.Service<engine::SceneManager>().BuildIndexOf(scene) < 0) {
    blocked_ = "the book's next stage " + std::to_string(next) + " ('" + scene +
               "') is not in the build list: the game goes no further";
    return;
  }
  const engine::Button* button = target->Button();
  if (button && target->GetGameObject().ActiveInHierarchy()) {
    if (done_.count("stage")) return Wait("waiting for stage " + scene);
    if (button->IsInteractableInHierarchy() && Tap(*button)) {
      done_.insert("stage");
      return Wait("choosing stage " + scene);
    }
    return Wait("waiting to choose stage " + scene);
  }
  // Turn the book towards the spread of the next stage's story.
  const int paper = PaperOfStory(next / 100);
  const auto* rect = book->GetGameObject().GetComponent<engine::RectTransform>();
  // Stage 203 belongs to story 2 and so to paper 3. When that paper is already open, the button is
  // merely not active yet and turning would lead away from it.
  if (!rect || paper == book->CurrentPaper()) return Wait("looking for stage " + scene);
  const engine::Rect area = ScreenRectOf(*rect);
  const bool forward = paper > book->CurrentPaper();
  // The finger lands on the page it turns, where no button is, and crosses most of the
  // book: released past half way, the page goes over.
  const auto& events = engine::EventSystem::Get();
  std::optional<Vector2> landing;
  // Tries spots from the outer edge inwards, middle height first, and mirrors them for turning
  // back: in a book 1000 wide, 0.9 means 900 going forward and 100 going back. The first match is
  // kept.
  for (float across : {0.9f, 0.85f, 0.8f, 0.75f}) {
    for (float up : {0.5f, 0.35f, 0.65f, 0.2f, 0.8f}) {
      const Vector2 point{area.x + area.width * (forward ? across : 1.0f - across),
                          area.y + area.height * up};
      const auto hits = events.RaycastAll(point);
      if (landing || hits.empty() || !hits.front().graphic || events.SelectableAt(point)) continue;
      // The topmost graphic must belong to this book, so a spot covered by something else is
      // passed over.
      if (hits.front().graphic->GetGameObject().GetComponentInParent<engine::PageCurlBook>() ==
          book) {
        landing = point;
      }
    }
  }
  if (!landing) return Wait("looking for a free spot on the page to turn it");
  constexpr float kStroke = 0.7f;  // of the book's width
  std::vector<Vector2> path;
  // Runs from 0 to kTurnFrames inclusive, giving 21 points with the landing spot first. Even from
  // the innermost landing, 0.75 across, the stroke of 0.7 ends at 0.05, still on the book.
  for (int i = 0; i <= kTurnFrames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(kTurnFrames);
    const float dx = area.width * kStroke * t * (forward ? -1.0f : 1.0f);
    path.push_back({landing->x + dx, landing->y});
  }
  // Each drag is a single stroke. If the stage's button is still not active afterwards, a later
  // decision starts another turn once the book has settled.
  gesture_ = FingerGesture::Drag(std::move(path));
  Wait(std::string("turning the book ") + (forward ? "on" : "back") + " to story " +
       std::to_string(next / 100));
}

}  // namespace app
