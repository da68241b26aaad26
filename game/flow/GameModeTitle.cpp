/*
 * Runs the title screen as one routine: Start launches TitleRoutine, which starts the music, waits
 * for the UI, uncovers the screen and then waits on touchPanel for the tap that leaves for the
 * next scene. SecondVoice runs beside it, so its wait holds up neither the new-story notice nor
 * the tap. The menu handlers work apart from that routine: windows are scenes added over the
 * title, and the option menu sits behind a gate whose state is kept in gateOpen_. Objects used in
 * later callbacks are held as Refs and looked up again, because the callback may come after they
 * are gone.
 */
#include "game/flow/GameModeTitle.h"

#include <functional>
#include <memory>

#include "engine/assets/ContentLocator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/Preferences.h"
#include "engine/rx/FrameStreams.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/tween/Tween.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/SceneChange.h"
#include "game/flow/StoreSettings.h"
#include "game/ui/UISystem.h"

namespace game {

// Each string is the name a member is registered under, so renaming one breaks whatever looks the
// member up by that name, even though the C++ still compiles.
void GameModeTitle::Describe(engine::ComponentType<GameModeTitle>& type) {
  type.Field("touchPanel", &GameModeTitle::touchPanel)
      .Field("option", &GameModeTitle::option)
      .Field("childLock", &GameModeTitle::childLock)
      .Method("OpenOptionMenu", &GameModeTitle::OpenOptionMenu)
      .Method("OpenTermsOfService", &GameModeTitle::OpenTermsOfService)
      .Method("OpenPrivacyPolicy", &GameModeTitle::OpenPrivacyPolicy)
      .Method("OpenCommercialCode", &GameModeTitle::OpenCommercialCode)
      .Method("OpenDataDeleteWindow", &GameModeTitle::OpenDataDeleteWindow)
      .Method("OpenStoreReview", &GameModeTitle::OpenStoreReview);
  DescribeBase(type);
}

void GameModeTitle::Start() { engine::StartRoutine(*this, TitleRoutine()); }

engine::Routine GameModeTitle::TitleRoutine() {
  GetWorld().SetTargetFrameRate(kTitleFrameRate);
  if (EffectManager* effects = EffectManager::Get()) {
    effects->PlayBgm("SoundBgmMountain01", true, 0.2f);
  }
  // A missing UI system counts as ready; otherwise the title would wait here for good and never
  // take a tap.
  co_await engine::WaitUntil([] {
    const UISystem* ui = UISystem::Get();
    return !ui || ui->IsSetuped();
  });

  // Looked up again because the wait also ends when there is no UI system; then the fade is
  // skipped and the title simply goes on.
  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) {
    // Every fade sets 30 frames a second; the title plays at its own rate once uncovered.
    engine::Ref<GameModeTitle> self(*this);
    if (engine::TweenPtr fade = ui->FadeIn(kFadeSeconds)) {
      fade->OnComplete([self] {
        if (GameModeTitle* title = self.Get())
          title->GetWorld().SetTargetFrameRate(kTitleFrameRate);
      });
    }
  }
  if (EffectManager* effects = EffectManager::Get()) effects->PlayVoice("OutGameTitle01", 0.7f);
  // Started without co_await: awaiting it would keep the start panel dead for the 4.5 seconds
  // before the second voice.
  engine::StartRoutine(*this, SecondVoice());

  // A missing "NextStage" reads as 0, which differs from 800, so a fresh player gets no notice.
  if (engine::Preferences::Instance().GetInt("NextStage", 0) == kNewStoryStage) {
    SimulationEvents::Emit("new_story_notice");
    OpenWindow(kNewStoryScene);
  }

  // Checked only now, so a title without its panel still has its music, voices and notice, but
  // cannot start the game.
  engine::Button* panel = touchPanel.Get();
  if (!panel) {
    engine::Log::Error("GameModeTitle: no touchPanel button to start the game with");
    co_return;
  }
  // Only the first tap is taken; a scene that cannot come lets the next tap try again.
  for (;;) {
    // Each round gets its own flag, false again after a failed change. It is shared because the
    // click handler and the wait below both hold it. First() ends the subscription at one tap, so
    // taps during the fade are not saved up for the next round.
    auto tapped = std::make_shared<bool>(false);
    panel->OnClickAsObservable().First().TakeUntilDestroy(*this).Subscribe(
        [tapped] { *tapped = true; });
    std::function<bool()> wasTapped = [tapped] { return *tapped; };
    co_await engine::WaitUntil(wasTapped);

    if (EffectManager* effects = EffectManager::Get()) effects->PlaySe("SoundUIClick", 0.3f);
    // -1 stands for "never stored": without "LastStage" the tap leads to "000000_Story", while any
    // other stored value, 0 included, leads to "MainMenu".
    const bool firstStart = engine::Preferences::Instance().GetInt("LastStage", -1) == -1;
    const std::string next = firstStart ? kFirstStage : kMenuScene;
    SimulationEvents::Emit("title_tap", {{"next", next}});
    const std::string failure = "The title could not open '" + next + "'";
    // Null means the refusal is already logged and the screen was never covered, so the loop goes
    // straight back to waiting for a tap.
    if (auto load = BeginSceneChange(next, failure)) {
      co_await FadeToScene(load, kFadeSeconds, failure, {});
    }
    // The next round uses the raw `panel` pointer again, which holds only while the button still
    // exists.
    if (!touchPanel.Get()) co_return;
  }
}

engine::Routine GameModeTitle::SecondVoice() {
  co_await engine::WaitSeconds(kSecondVoiceSeconds);
  if (EffectManager* effects = EffectManager::Get()) effects->PlayVoice("OutGameTitle02", 0.7f);
}

void GameModeTitle::OpenOptionMenu() {
  engine::GameObject* menu = option.Get();
  if (!menu) {
    engine::Log::Error("GameModeTitle: no option menu to open");
    return;
  }
  // Closing needs no question, so this comes before the gate is looked up and works even without
  // one.
  if (menu->ActiveSelf()) {
    menu->SetActive(false);
    SimulationEvents::Emit("option_menu", {{"open", false}});
    return;
  }
  ChildLockWindow* gate = childLock.Get();
  if (!gate) {
    engine::Log::Error("GameModeTitle: no parental gate in front of the option menu");
    return;
  }
  // One question at a time: a second subscription would answer for both.
  if (gateOpen_) return;
  // Set before subscribing, so that a stream ending during Subscribe still leaves the flag false.
  // Set afterwards, it would stay true and block every later opening.
  gateOpen_ = true;
  // Links the two handlers: the answer handler sets it, and the closing handler reports it, so a
  // cancel is recorded as passed = false.
  auto passed = std::make_shared<bool>(false);
  engine::Ref<engine::GameObject> menuRef(*menu);
  engine::Ref<ChildLockWindow> gateRef(*gate);
  engine::Ref<GameModeTitle> self(*this);
  // The stream ends by itself at the first answer or the cancel button.
  gate->OpenChildLockWindow().Subscribe(
      [menuRef, passed](const int&) {
        *passed = true;
        if (engine::GameObject* opened = menuRef.Get()) opened->SetActive(true);
        SimulationEvents::Emit("option_menu", {{"open", true}});
      },
      [self, gateRef, passed] {
        // Whatever the answer, the question goes; the next opening asks a new one.
        if (GameModeTitle* title = self.Get()) title->gateOpen_ = false;
        // The flag is cleared before this check, so a gate window that has been destroyed does not
        // keep the title marked as asking.
        ChildLockWindow* closing = gateRef.Get();
        if (!closing) return;
        closing->GetGameObject().SetActive(false);
        SimulationEvents::Emit("gate_close", {{"passed", *passed}});
      });
  SimulationEvents::Emit("gate_open", {{"question", gate->CurrentQuestion()}});
}

// Additive keeps the title loaded under the window. The returned operation is dropped, since
// nothing here waits for the window and RequestScene logs a refusal itself.
void GameModeTitle::OpenWindow(const char* sceneName) {
  RequestScene(sceneName, engine::LoadSceneMode::Additive,
               "The title could not open the window '" + std::string(sceneName) + "'");
}

void GameModeTitle::OpenTermsOfService() { OpenWindow(kTermsScene); }
void GameModeTitle::OpenPrivacyPolicy() { OpenWindow(kPrivacyScene); }
void GameModeTitle::OpenCommercialCode() { OpenWindow(kCommercialCodeScene); }
void GameModeTitle::OpenDataDeleteWindow() { OpenWindow(kDataDeleteScene); }

void GameModeTitle::OpenStoreReview() {
  // The settings are read again at each press, so a bad file shows up as a logged error here and
  // not when the title starts.
  auto settings = StoreSettings::Load(GetWorld().Service<engine::ContentLocator>());
  if (!settings) {
    engine::Log::Error("The store page cannot be opened: " + settings.ErrorMessage());
    return;
  }
  const std::string url = settings->ReviewUrl();
  const engine::Status opened = GetWorld().Service<engine::UrlOpener>().Open(url);
  // Emitted before the error check, so a refused link is recorded too, with opened = false.
  SimulationEvents::Emit("store_link", {{"url", url}, {"opened", opened.Ok()}});
  if (!opened) engine::Log::Error("The store page was not opened: " + opened.ErrorMessage());
}

}  // namespace game
