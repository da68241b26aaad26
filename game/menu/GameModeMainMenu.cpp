/*
 * Runs the picture book from its opening until a scene change leaves it. Start launches
 * MenuRoutine, which reads the saved progress, finds where the picture-book pages begin and opens
 * the book, then calls ShowStamps, WatchStoryCompletion and MergeStageClicks. That order matters,
 * because the later two use the button list and the stampTime that ShowStamps leaves behind. After
 * that, events drive the code: page turns reach TabUpdate, clicks reach EnterStage, and both can
 * end in TransitScene. The flags isStageSelected and leavingBook_ each keep their own kind of
 * scene change from starting twice, and are released when the change fails.
 */
#include "game/menu/GameModeMainMenu.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Preferences.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/rx/FrameStreams.h"
#include "engine/ui/Button.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/SceneChange.h"
#include "game/menu/StampPlan.h"
#include "game/ui/UISystem.h"

namespace game {

void GameModeMainMenu::Describe(engine::ComponentType<GameModeMainMenu>& type) {
  type.Field("bookPage", &GameModeMainMenu::bookPage)
      .Field("puzzleButtonS", &GameModeMainMenu::puzzleButtonS)
      .Field("puzzleButtonL", &GameModeMainMenu::puzzleButtonL)
      .Field("pictureBookButtonS", &GameModeMainMenu::pictureBookButtonS)
      .Field("pictureBookButtonL", &GameModeMainMenu::pictureBookButtonL)
      .Field("tutorialHand", &GameModeMainMenu::tutorialHand)
      .Field("lastPageAnime", &GameModeMainMenu::lastPageAnime)
      .Method("JumpToPuzzlePage", &GameModeMainMenu::JumpToPuzzlePage)
      .Method("JumpToPictureBookPage", &GameModeMainMenu::JumpToPictureBookPage)
      .Method("OpenHeartWindow", &GameModeMainMenu::OpenHeartWindow);
  DescribeBase(type);
}

void GameModeMainMenu::Awake() {
  GameModeBase::Awake();
  const auto& prefs = engine::Preferences::Instance();
  // Either number is enough: 800 in one of the two keys lifts the veil, while 799 in both keeps
  // it.
  const bool endingReached = prefs.GetInt("NextStage", 0) >= kEndingStage ||
                             prefs.GetInt("StampedNext", 0) >= kEndingStage;
  engine::PageCurlBook* book = bookPage.Get();
  if (endingReached || !book) return;
  // Story s lies on the back of paper s (left) and the front of paper s + 1 (right).
  for (int story : kStoriesAfterEnding) {
    // For stories 8 and 9 this masks back 8, front 9, back 9 and front 10.
    book->maskPages.push_back(engine::PageCurlBook::BackPage(story));
    book->maskPages.push_back(engine::PageCurlBook::FrontPage(story + 1));
  }
  // The step is relative to the value the book already has, so it must run only once for a book.
  book->EndFlippingPaper -= 1;
  if (engine::GameObject* anime = lastPageAnime.Get()) anime->SetActive(false);
}

void GameModeMainMenu::Start() { engine::StartRoutine(*this, MenuRoutine()); }

void GameModeMainMenu::OnDestroy() {
  // Zero means that no callback was added. The callback captures this and is held by the scene
  // manager, so it has to go before this object does.
  if (unloadedCallback_ != 0) {
    GetWorld().Service<engine::SceneManager>().RemoveSceneUnloaded(unloadedCallback_);
    unloadedCallback_ = 0;
  }
  GameModeBase::OnDestroy();
}

// Until MenuRoutine has worked out the real page, puzzlePage still holds its initial 1.
void GameModeMainMenu::JumpToPuzzlePage() {
  if (engine::PageCurlBook* book = bookPage.Get()) book->SetCurrentPaper(puzzlePage);
}

void GameModeMainMenu::JumpToPictureBookPage() {
  if (engine::PageCurlBook* book = bookPage.Get()) book->SetCurrentPaper(pictureBookPage);
}

void GameModeMainMenu::OpenHeartWindow() {
  RequestScene(kHeartWindow, engine::LoadSceneMode::Additive, "The heart window did not open");
  if (EffectManager* effects = EffectManager::Get()) effects->PlaySe("SoundUIClick", 0.3f);
}

// The timer ends with this component, so an action passed in may capture this without a check of
// its own.
void GameModeMainMenu::After(float seconds, std::function<void()> action) {
  engine::rx::Timer(seconds).TakeUntilDestroy(*this).Subscribe(
      [action = std::move(action)] { action(); });
}

engine::Routine GameModeMainMenu::MenuRoutine() {
  GetWorld().SetTargetFrameRate(30);
  if (EffectManager* effects = EffectManager::Get()) {
    effects->PlayBgm("SoundBgmMainMenu", false, 0.2f);
  }
  // A missing UISystem ends the wait as well, so the menu still opens without it, just with no
  // fade.
  co_await engine::WaitUntil([] {
    const UISystem* ui = UISystem::Get();
    return !ui || ui->IsSetuped();
  });
  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) ui->FadeIn(1.0f);

  auto& prefs = engine::Preferences::Instance();
  lastStage = prefs.GetInt("LastStage", -1);
  nextStage = prefs.GetInt("NextStage", 0);
  stampedStage = prefs.GetInt("StampedStage", -1);
  stampedNext = prefs.GetInt("StampedNext", 0);
  // A current stage of 0 or more wins. Otherwise the book opens at the next stage as it stood at
  // the last stamping, because stampedNext moves on only below.
  currentStage = CurrentStageNo >= 0 ? CurrentStageNo : stampedNext;
  // The new state is saved before any stamp is shown. Only the preferences get the new
  // StampedStage: with 203 stamped and 205 finished, 205 is stored but the member stays 203, and
  // that gap is what PlanStamps and WatchStoryCompletion work from.
  if (stampedStage < lastStage) {
    prefs.SetInt("StampedStage", lastStage);
    prefs.SetInt("StampedNext", nextStage);
    stampedNext = nextStage;
    if (auto saved = prefs.Save(); !saved) {
      engine::Log::Error("The book's stamps not saved: " + saved.ErrorMessage());
    }
  }

  engine::PageCurlBook* book = bookPage.Get();
  if (!book) {
    engine::Log::Error("GameModeMainMenu on '" + GetGameObject().Name() + "' has no book");
    co_return;
  }
  const auto& papers = book->Papers();
  // If no front page carries the name, this value stays and every paper counts as a stage page.
  pictureBookPage = book->PaperCount();
  for (int i = 0; i < book->PaperCount(); ++i) {
    const engine::GameObject* front = papers[static_cast<size_t>(i)].front.Get();
    if (front && front->Name().find(kPictureBookPage) != std::string::npos) {
      pictureBookPage = i;
      break;
    }
  }
  // Story n lies open at paper n + 1: stage 305 gives 305 / 100 + 1 = 4. The cap keeps the result
  // before the picture-book pages, so with those at 11 stage 1005 opens paper 10, not 11.
  puzzlePage = std::min(currentStage / 100 + 1, pictureBookPage - 1);

  TabUpdate(puzzlePage);
  // The book announces the jump itself too; that one is the tab update just made.
  JumpToPuzzlePage();
  book->OnTweenForward().TakeUntilDestroy(*this).Subscribe([this](int paper) { TabUpdate(paper); });

  // ShowStamps reads newClearStages, so the list is emptied only afterwards.
  ShowStamps();
  newClearStages.clear();
  WatchStoryCompletion();

  // WatchStoryCompletion has already tested ReplayMode, so it can be reset here and the next
  // opening is an ordinary one.
  if (ReplayMode) {
    RequestScene(kHeartWindow, engine::LoadSceneMode::Additive, "The heart window did not open");
    GetWorld().Service<engine::Screen>().SetSleepTimeout(engine::Screen::SystemSetting);
    ReplayMode = false;
  }

  isStageSelected = false;
  MergeStageClicks();
}

// Collects the buttons, describes each to PlanStamps and carries out the look that comes back. The
// entries of stageButtons, plan and looks belong together by index, so none may be reordered or
// filtered alone.
void GameModeMainMenu::ShowStamps() {
  stageButtons.clear();
  if (engine::PageCurlBook* book = bookPage.Get()) {
    for (StageButton* button :
         book->GetGameObject().GetComponentsInChildren<StageButton>(/*includeInactive=*/true)) {
      if (button->GetStageNo() < 0) {
        engine::Log::Error("StageButton '" + button->GetGameObject().Name() +
                           "': the name does not begin with a six-digit stage number");
        continue;
      }
      stageButtons.emplace_back(*button);
    }
  }
  // The plan is made in stage order, whatever order the pages list their buttons in; equal numbers
  // keep that listed order.
  std::stable_sort(stageButtons.begin(), stageButtons.end(), [](const auto& a, const auto& b) {
    return a.Get()->GetStageNo() < b.Get()->GetStageNo();
  });

  const auto& prefs = engine::Preferences::Instance();
  std::vector<StampButton> plan;
  for (const auto& ref : stageButtons) {
    const StageButton& button = *ref.Get();
    const int no = button.GetStageNo();
    plan.push_back(
        {no, button.IsStory(), prefs.GetInt(ClearNormalKey(no), 0) != 0,
         std::find(newClearStages.begin(), newClearStages.end(), no) != newClearStages.end()});
  }
  const std::vector<StampLook> looks = PlanStamps({lastStage, stampedStage, stampedNext}, plan);

  const auto& scenes = GetWorld().Service<engine::SceneManager>();
  stampTime = 0.0f;
  for (size_t i = 0; i < stageButtons.size(); ++i) {
    StageButton& button = *stageButtons[i].Get();
    const int no = button.GetStageNo();
    const StampLook& look = looks[i];
    // Keeps the longest delay: looks at 0.5, 1.0 and 1.5 seconds leave 1.5, and what follows the
    // stamps comes kStampToWindowSeconds later, at 3.0.
    stampTime = std::max(stampTime, look.seconds);
    // A stage whose scene is not built yet is shown, but cannot be chosen.
    const bool built = scenes.BuildIndexOf(button.GetGameObject().Name()) >= 0;
    switch (look.kind) {
      case StampLook::Kind::StampAtOnce:
        button.MarkClear();
        SimulationEvents::Emit("stamp", {{"stage", no}, {"animated", false}, {"seconds", 0.0}});
        break;
      case StampLook::Kind::StampAnimated: {
        // The button may be gone when the timer fires, so the action holds a Ref and looks it up
        // then.
        engine::Ref<StageButton> target = stageButtons[i];
        const float seconds = look.seconds;
        After(seconds, [target, no, seconds] {
          if (StageButton* b = target.Get()) b->PlayClearAnimation();
          SimulationEvents::Emit("stamp",
                                 {{"stage", no}, {"animated", true}, {"seconds", seconds}});
        });
        break;
      }
      case StampLook::Kind::Next:
        // A next stage without a built scene does not pulse and is locked below instead.
        if (built) {
          button.PlayNextAnimation();
          SimulationEvents::Emit("next_stage", {{"stage", no}});
        }
        break;
      case StampLook::Kind::Locked:
      case StampLook::Kind::Plain:
        break;
    }
    // The missing scene counts whatever the look is, so even a stamped stage can end up locked.
    const bool locked = look.kind == StampLook::Kind::Locked || !built;
    if (locked) {
      if (engine::Button* b = button.Button()) b->SetInteractable(false);
      SimulationEvents::Emit("locked", {{"stage", no}});
    }
  }
}

void GameModeMainMenu::WatchStoryCompletion() {
  // The finished and the next stage lie in different stories, and the player has not entered the
  // next one yet. Last 105, next 200 and current 105 give 1, 2 and 1, so story 1 is complete; with
  // current 200 it no longer counts. On a fresh start -1 / 100 is 0, the same as 0 / 100, so
  // nothing is complete.
  const bool storyCompleted =
      lastStage / 100 != nextStage / 100 && currentStage / 100 != nextStage / 100;
  engine::PageCurlBook* book = bookPage.Get();
  if (!storyCompleted || !book || book->CurrentPaper() >= book->PaperCount()) return;
  auto& scenes = GetWorld().Service<engine::SceneManager>();
  // Once the windows over the book are closed, the hand shows the way on.
  unloadedCallback_ = scenes.AddSceneUnloaded([this](const std::string&) {
    // This runs after every unload, and a count of 1 means that only the book's own scene is left.
    if (GetWorld().Service<engine::SceneManager>().SceneCount() != 1) return;
    if (engine::GameObject* hand = tutorialHand.Get()) hand->SetActive(true);
  });
  // MenuRoutine opens the heart window in this case, and the hand waits for the callback above.
  if (ReplayMode) return;
  if (stampedStage < lastStage) {
    // Pages cannot be turned while the stamps play. The book is freed once the replay window has
    // been requested, whether or not it opened.
    book->interactable = false;
    After(stampTime + kStampToWindowSeconds, [this] {
      RequestScene(kReplayWindow, engine::LoadSceneMode::Additive,
                   "The replay window did not open");
      if (engine::PageCurlBook* b = bookPage.Get()) b->interactable = true;
    });
  } else {
    // These stamps were shown on an earlier opening, so no replay is offered and the hand comes
    // straight away.
    After(stampTime + kStampToWindowSeconds, [this] {
      if (engine::GameObject* hand = tutorialHand.Get()) hand->SetActive(true);
    });
  }
}

// Turns the clicks of all buttons into one stream that carries the clicked button, so that one
// flag can guard the whole book.
void GameModeMainMenu::MergeStageClicks() {
  std::vector<engine::rx::Observable<engine::Ref<StageButton>>> clicks;
  for (const auto& ref : stageButtons) {
    if (engine::Button* button = ref.Get()->Button()) {
      clicks.push_back(
          button->OnClickAsObservable().Select([ref](const engine::rx::Unit&) { return ref; }));
    }
  }
  engine::rx::Merge(std::move(clicks))
      .Where([this](const engine::Ref<StageButton>&) { return !isStageSelected; })
      .TakeUntilDestroy(*this)
      .Subscribe([this](const engine::Ref<StageButton>& ref) {
        StageButton* button = ref.Get();
        if (!button) return;
        // Set before the routine starts, so a second click is already filtered out. EnterStage
        // clears it if the scene change fails.
        isStageSelected = true;
        engine::StartRoutine(*this, EnterStage(button->GetGameObject().Name()));
        if (EffectManager* effects = EffectManager::Get()) effects->PlaySe("SoundUIClick", 0.3f);
      });
}

// The name is taken by value because the coroutine goes on after the caller's string is gone.
engine::Routine GameModeMainMenu::EnterStage(std::string sceneName) {
  co_await TransitScene(sceneName);
  // Still here: the stage never came, and the book takes another choice.
  if (!IsSceneChangeUnderWay(GetWorld().Service<engine::SceneManager>())) isStageSelected = false;
}

void GameModeMainMenu::TabUpdate(int paper) {
  if (engine::GameObject* hand = tutorialHand.Get()) hand->SetActive(false);
  if (EffectManager* effects = EffectManager::Get()) effects->PlaySe("SoundPageFlip", 0.3f);
  SimulationEvents::Emit("menu_page", {{"paper", paper}});
  if (paper == 0 || paper == kLastPaper) {
    // With 0 stored, the next opening computes 0 / 100 + 1 and starts at paper 1, not at the next
    // stage.
    CurrentStageNo = 0;
    // Turning to an end paper again during the change starts no second one. The tab buttons keep
    // their state, since the method returns before them.
    if (!leavingBook_) {
      leavingBook_ = true;
      engine::StartRoutine(*this, LeaveBook(paper == 0 ? "Title" : "Ending"));
    }
    return;
  }
  // The first picture-book page already belongs to the other side: with pictureBookPage at 11,
  // paper 10 is a stage page and 11 is not.
  const bool stages = paper < pictureBookPage;
  auto show = [](const engine::Ref<engine::GameObject>& ref, bool active) {
    if (engine::GameObject* object = ref.Get()) object->SetActive(active);
  };
  // In each pair exactly one button shows: L for the section that lies open, S for the other.
  show(puzzleButtonS, !stages);
  show(puzzleButtonL, stages);
  show(pictureBookButtonS, stages);
  show(pictureBookButtonL, !stages);
}

engine::Routine GameModeMainMenu::LeaveBook(std::string sceneName) {
  co_await TransitScene(sceneName);
  // The scene never came: the book stays, and turning there again tries again.
  leavingBook_ = false;
}

}  // namespace game
