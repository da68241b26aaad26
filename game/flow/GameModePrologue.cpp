/*
 * Runs an opening scene in which one routine and a timeline move in step. PrologueRoutine prepares
 * the title and the stage, then shows the entries of textIds one at a time, and each step waits
 * for sequenceNo, which NextSequence raises, to pass its own count. The two Wait methods pause the
 * timeline and let go of the touches through HandOver, then start a second routine whose condition
 * ends in TakeBack, which resumes the timeline. PrologueRoutine knows nothing of these pauses; it
 * simply waits longer for the next mark.
 */
#include "game/flow/GameModePrologue.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/tween/TweenWait.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/Analytics.h"
#include "game/flow/RailMapWatch.h"
#include "game/flow/WaitServicesReady.h"
#include "game/flow/WindowScene.h"
#include "game/foundation/WaitCompleteTask.h"
#include "game/input/InputUtility.h"
#include "game/story/RubyTextPro.h"
#include "game/story/TextData.h"
#include "game/story/TypewriterLine.h"
#include "game/trains/Train.h"
#include "game/ui/UISystem.h"

namespace game {

void GameModePrologue::Describe(engine::ComponentType<GameModePrologue>& type) {
  type.Field("textIds", &GameModePrologue::textIds)
      .Field("textUI", &GameModePrologue::textUI)
      .Field("textCenterUI", &GameModePrologue::textCenterUI)
      .Field("mainCharacter", &GameModePrologue::mainCharacter)
      .Field("collision", &GameModePrologue::collision)
      .Field("timeline", &GameModePrologue::timeline)
      .Method("NextSequence", &GameModePrologue::NextSequence)
      .Method("WaitMainCharacterMove", &GameModePrologue::WaitMainCharacterMove)
      .Method("WaitMainCharacterConnect", &GameModePrologue::WaitMainCharacterConnect);
  DescribeBase(type);
}

void GameModePrologue::Start() {
  // The scene plays itself: until the timeline asks for the child, the trains stay put.
  HoldTouches();
  engine::StartRoutine(*this, PrologueRoutine());
}

// The touches are released here too, because the scene can go away while they are held and the
// entry on the stack belongs to this object.
void GameModePrologue::OnDestroy() {
  ReleaseTouches();
  GameModeBase::OnDestroy();
}

void GameModePrologue::HoldTouches() {
  if (InputUtility* input = InputUtility::Get()) {
    input->RemoveExclusive(GetGameObject());  // never twice on the stack
    input->PushExclusive(GetGameObject());
  }
}

void GameModePrologue::ReleaseTouches() {
  if (InputUtility* input = InputUtility::Get()) input->RemoveExclusive(GetGameObject());
}

void GameModePrologue::NextSequence() {
  ++sequenceNo;
  SimulationEvents::Emit("prologue_mark", {{"sequence", sequenceNo}});
}

int GameModePrologue::ChainLength() const {
  const Train* train = mainCharacter.Get();
  if (!train) return 0;
  int count = 0;
  for (Train* car : train->GetEnumerator()) {
    if (car) ++count;
  }
  return count;
}

// Shared first half of both waits. The collision object is active while the child has the trains,
// and TakeBack(true) switches it off again.
void GameModePrologue::HandOver(const char* waitingFor) {
  if (engine::TimelinePlayer* player = timeline.Get()) player->Pause();
  ReleaseTouches();
  if (engine::GameObject* blocker = collision.Get()) blocker->SetActive(true);
  SimulationEvents::Emit("prologue_wait", {{"for", waitingFor}});
}

// Ends a wait. The main character is stopped before the timeline resumes, so the child's last push
// does not run on into the played scene. With takeInput false both the touches and the collision
// object stay as HandOver left them.
void GameModePrologue::TakeBack(bool takeInput) {
  waitingFor_ = ChildTask::None;
  if (Train* train = mainCharacter.Get()) train->StopMove(true);
  if (engine::TimelinePlayer* player = timeline.Get()) player->Resume();
  if (takeInput) {
    HoldTouches();
    if (engine::GameObject* blocker = collision.Get()) blocker->SetActive(false);
  }
  SimulationEvents::Emit("prologue_wait_end", {{"input", takeInput ? "mode" : "child"}});
}

// The comparison is strict: with x = 4 a car at exactly 4 keeps waiting and one at 4.1 ends the
// wait. Both closures hold Refs and test them, since the car or the mode may be gone by the time
// they run.
void GameModePrologue::WaitMainCharacterMove(float x) {
  HandOver("move");
  waitingFor_ = ChildTask::Move;
  moveTargetX_ = x;
  engine::Ref<Train> train = mainCharacter;
  engine::Ref<GameModePrologue> self(*this);
  engine::StartRoutine(*this, WaitCompleteTask::DoCallWait(
                                  [train, x] {
                                    const Train* car = train.Get();
                                    return car && car->GetTransform().Position().x > x;
                                  },
                                  [self] {
                                    if (GameModePrologue* mode = self.Get()) mode->TakeBack(true);
                                  }));
}

void GameModePrologue::WaitMainCharacterConnect(bool isContinuInput) {
  HandOver("connect");
  waitingFor_ = ChildTask::Connect;
  // The length at the handover is the baseline: with 2 cars now, the wait ends once the chain has
  // 3. Uncoupling one and coupling it again only gets back to 2 and does not count.
  const int before = ChainLength();
  engine::Ref<GameModePrologue> self(*this);
  engine::StartRoutine(*this, WaitCompleteTask::DoCallWait(
                                  [self, before] {
                                    const GameModePrologue* mode = self.Get();
                                    return mode && mode->ChainLength() > before;
                                  },
                                  [self, isContinuInput] {
                                    if (GameModePrologue* mode = self.Get()) {
                                      mode->TakeBack(!isContinuInput);
                                    }
                                  }));
}

// Fills the card with the first text id and makes it fully transparent, so that nothing shows
// until PlayTitleCard fades it in. Without a text table the id itself serves as the text.
void GameModePrologue::ShowTitleCard() {
  engine::GameObject* card = textCenterUI.Get();
  if (!card || textIds.empty()) return;
  TextData* table = TextData::Get();
  const std::string text = table ? table->GetText(textIds[0]) : textIds[0];
  if (auto* rich = card->GetComponent<engine::RichText>()) {
    rich->SetText(TypewriterLine::WithoutRuby(text));
  }
  if (RubyTextPro* ruby = card->GetComponent<RubyTextPro>()) ruby->Restructur(text);
  if (auto* group = card->GetComponent<engine::CanvasGroup>()) group->SetAlpha(0.0f);
}

// Starts the title's voice and fade and returns at once; the fade takes 1.5 + 3 + 1.5 = 6 seconds,
// and a mark in that time already starts the first line. The voice and the event do not depend on
// the card having a CanvasGroup.
void GameModePrologue::PlayTitleCard() {
  if (textIds.empty()) return;
  if (EffectManager* effects = EffectManager::Get()) effects->PlayVoice(textIds[0], kVoiceVolume);
  TextData* table = TextData::Get();
  SimulationEvents::Emit(
      "title_card",
      {{"id", textIds[0]},
       {"text", TypewriterLine::PlainText(table ? table->GetText(textIds[0]) : textIds[0])}});
  engine::GameObject* card = textCenterUI.Get();
  auto* group = card ? card->GetComponent<engine::CanvasGroup>() : nullptr;
  if (!group) return;
  engine::Ref<engine::CanvasGroup> target(*group);
  auto alpha = [target] {
    const engine::CanvasGroup* live = target.Get();
    return live ? live->Alpha() : 0.0f;
  };
  auto setAlpha = [target](float value) {
    if (engine::CanvasGroup* live = target.Get()) live->SetAlpha(value);
  };
  engine::TweenPtr in = engine::tweens::To(alpha, setAlpha, 1.0f, kTitleFadeSeconds);
  in->SetEase(engine::Ease::OutCubic);
  engine::TweenPtr out = engine::tweens::To(alpha, setAlpha, 0.0f, kTitleFadeSeconds);
  out->SetEase(engine::Ease::InCubic);
  engine::SequencePtr sequence = engine::tweens::Sequence();
  sequence->Append(in).AppendInterval(kTitleHoldSeconds).Append(out);
  sequence->SetLink(*card);
  titleFade = sequence;
}

engine::Routine GameModePrologue::PrologueRoutine() {
  engine::World& world = GetWorld();
  world.SetTargetFrameRate(30);
  if (EffectManager* effects = EffectManager::Get()) effects->PlayBgm(kBgm, false, kBgmVolume);
  co_await WaitServicesReady();

  ShowTitleCard();

  co_await LoadWindowScene("StageUI", "prologue");
  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) ui->FadeIn(1.0f);

  std::vector<engine::Ref<Train>> trains;
  for (Train* train : world.FindObjectsOfType<Train>()) trains.emplace_back(train);
  WatchTrainsOnRailMap(*this, std::move(trains));

  if (engine::GameObject* blocker = collision.Get()) blocker->SetActive(false);
  co_await engine::WaitSeconds(0.5f);

  PlayTitleCard();

  const GameModePrologue* self = this;
  int current = 0;
  // The counter is compared, not consumed as an event, so a mark that comes early is kept. With 3
  // text ids the routine needs 3 marks: one before the first line and one after each of the two
  // lines.
  co_await engine::WaitUntil([self, current] { return self->sequenceNo > current; });
  ++current;

  for (size_t i = 1; i < textIds.size(); ++i) {
    engine::GameObject* text = textUI.Get();
    engine::TweenPtr typing = text ? TypewriterLine::Play(textIds[i], *text) : nullptr;
    co_await engine::WaitForCompletion(typing);
    co_await engine::WaitSeconds(kLinePauseSeconds);
    // current rises by one per line, so if sequenceNo has jumped from 1 to 3, the next two waits
    // pass at once but no line is skipped.
    co_await engine::WaitUntil([self, current] { return self->sequenceNo > current; });
    ++current;
  }

  ReleaseTouches();
  if (!ReplayMode) {
    SaveStageNo();
    if (auto sent = Analytics::CustomEvent("ClearPrologue"); !sent) {
      engine::Log::Error(sent.ErrorMessage());
    }
  }
  co_await TransitScene(GetNextStageName());
}

}  // namespace game
