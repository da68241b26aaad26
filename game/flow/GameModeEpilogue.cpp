/*
 * Tells the epilogue in one timed routine: three text lines with the first voice and picture, then
 * music off, then a closing card with the next picture, then a tap back to "Title". TextIdAt
 * supplies the ids, ShowLine turns them into text, and Fade drives the opacity of lines and card.
 * The line fades run beside the routine and not inside its waits, so the hold times above and the
 * waits in the routine have to be tuned together.
 */
#include "game/flow/GameModeEpilogue.h"

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"
#include "game/audio/EffectManager.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/SceneChange.h"
#include "game/flow/TapWait.h"
#include "game/story/RubyMarkup.h"
#include "game/story/RubyTextPro.h"
#include "game/story/StoryAnimationSegments.h"
#include "game/story/TextData.h"
#include "game/ui/UISystem.h"

namespace game {
namespace {

constexpr float kBgmVolume = 0.2f;
constexpr float kShowSeconds = 1.5f;
// The first picture's lines stay this long between their fades.
constexpr float kFirstLinesHold = 19.0f;
// The content's first picture lasts this long, then the music goes.
constexpr float kFirstPictureSeconds = 18.7f;
constexpr float kSilenceSeconds = 2.8f;
constexpr float kLeaveSeconds = 3.0f;

// A fade of the group's opacity, ending with the group's object.
engine::TweenPtr Fade(engine::CanvasGroup& group, float to, engine::Ease ease) {
  // The tween can outlive the group by a moment, so both callbacks go through a Ref and do nothing
  // harmful once it is empty: the getter gives 0 and the setter is skipped.
  engine::Ref<engine::CanvasGroup> ref(group);
  auto tween = engine::tweens::To([ref] { return ref ? ref->Alpha() : 0.0f; },
                                  [ref](float alpha) {
                                    if (ref) ref->SetAlpha(alpha);
                                  },
                                  to, kShowSeconds);
  tween->SetEase(ease).SetLink(group.GetGameObject());
  return tween;
}

// Null passes through, so callers test one pointer for both a missing object and a missing group.
engine::CanvasGroup* GroupOf(engine::GameObject* object) {
  return object ? object->GetComponent<engine::CanvasGroup>() : nullptr;
}

}  // namespace

void GameModeEpilogue::Describe(engine::ComponentType<GameModeEpilogue>& type) {
  type.Field("textIds", &GameModeEpilogue::textIds)
      .Field("textUI0", &GameModeEpilogue::textUI0)
      .Field("textUI1", &GameModeEpilogue::textUI1)
      .Field("textUI2", &GameModeEpilogue::textUI2)
      .Field("textCenterUI", &GameModeEpilogue::textCenterUI)
      .Field("storyAnimation", &GameModeEpilogue::storyAnimation);
  DescribeBase(type);
}

void GameModeEpilogue::Start() { engine::StartRoutine(*this, EpilogueRoutine()); }

std::string GameModeEpilogue::TextIdAt(size_t index) {
  if (index < textIds.size()) return textIds[index];
  // Reported once per mode however many ids are missing. The empty id returned is ignored by
  // ShowLine and by the voice checks, so a short list costs only its own lines.
  if (!shortListLogged_) {
    shortListLogged_ = true;
    engine::Log::Error("The epilogue needs four text ids, its scene gives " +
                       std::to_string(textIds.size()));
  }
  return {};
}

void GameModeEpilogue::ShowLine(engine::GameObject* target, const std::string& id) {
  if (!target || id.empty()) return;
  TextData* table = TextData::Get();
  // Without a text table the id itself is shown, which keeps the line visible and traceable.
  const std::string text = table ? table->GetText(id) : id;
  if (RubyTextPro* ruby = target->GetComponent<RubyTextPro>()) {
    ruby->Restructur(text);
  } else {
    engine::Log::Error("The epilogue's \"" + target->Name() + "\" has no RubyTextPro");
  }
  // Working out the plain text may mean parsing the markup again, so it is done only while events
  // are being collected.
  if (SimulationEvents::Active()) {
    const engine::RichText* shown = target->GetComponent<engine::RichText>();
    SimulationEvents::Emit(
        "epilogue_line",
        {{"object", target->Name()},
         {"id", id},
         {"text", shown ? shown->PlainText() : WithoutTags(ParseRubyMarkup(text).text)}});
  }
}

engine::Routine GameModeEpilogue::EpilogueRoutine() {
  engine::World& world = GetWorld();
  world.SetTargetFrameRate(30);
  // Without a text table or a UI layer at all (headless tools) there is nothing to wait for.
  co_await engine::WaitUntil([] {
    const TextData* texts = TextData::Get();
    return !texts || texts->IsSetuped();
  });
  co_await engine::WaitUntil([] {
    const UISystem* ui = UISystem::Get();
    return !ui || ui->IsSetuped();
  });

  if (EffectManager* effects = EffectManager::Get()) {
    effects->PlayBgm("SoundBgmMountain01", false, kBgmVolume);
  }
  if (UISystem* ui = UISystem::Get(); ui && ui->IsSetuped()) ui->FadeIn(1.0f);
  co_await engine::WaitSeconds(0.5f);

  // The same id names both the text of the first line and its voice clip.
  const std::string first = TextIdAt(0);
  if (EffectManager* effects = EffectManager::Get(); effects && !first.empty()) {
    effects->PlayVoice(first, kVoiceVolume);
  }
  ShowLine(textUI0.Get(), first);
  ShowLine(textUI1.Get(), TextIdAt(1));
  ShowLine(textUI2.Get(), TextIdAt(2));
  // The three lines fade together: the other two lie under the first.
  if (engine::CanvasGroup* lines = GroupOf(textUI0.Get())) {
    // Hidden before the sequence begins, so the lines do not flash up at full opacity first.
    lines->SetAlpha(0.0f);
    auto sequence = engine::tweens::Sequence();
    // The lines take 1.5 + 19 + 1.5 = 22 seconds in all: they begin to go at 20.5 and are gone at
    // 22.
    sequence->Append(Fade(*lines, 1.0f, engine::Ease::OutCubic))
        .AppendInterval(kFirstLinesHold)
        .Append(Fade(*lines, 0.0f, engine::Ease::InCubic));
    sequence->SetLink(lines->GetGameObject());
  }

  // Kept as a local of the routine, so it lives across all the waits up to the closing card.
  // Start, one frame, Hold and later PlayNext have to stay in this order.
  StoryAnimationSegments segments;
  if (engine::Animator* pictures = storyAnimation.Get()) {
    segments.Start(*pictures, world.ActiveScene().Name());
  }
  co_await engine::NextFrame();
  segments.Hold(*this);

  // Together with the silence this makes 18.7 + 2.8 = 21.5 seconds, so the closing card starts to
  // appear while the three lines are in the last half second of their fade.
  co_await engine::WaitSeconds(kFirstPictureSeconds);
  if (EffectManager* effects = EffectManager::Get()) effects->StopBgm(1.0f);
  co_await engine::WaitSeconds(kSilenceSeconds);

  segments.PlayNext();
  // The final line is spoken with the second line's voice, as the content was made.
  const std::string voice = TextIdAt(1);
  if (EffectManager* effects = EffectManager::Get(); effects && !voice.empty()) {
    effects->PlayVoice(voice, kVoiceVolume);
  }
  ShowLine(textCenterUI.Get(), TextIdAt(3));
  if (engine::CanvasGroup* card = GroupOf(textCenterUI.Get())) {
    // The routine does not wait for this fade, so a tap is accepted while the card is still
    // appearing.
    Fade(*card, 1.0f, engine::Ease::OutCubic);
  }

  co_await WaitTouchBegan(GetGameObject());
  co_await engine::NextFrame();

  // A change begun elsewhere during the wait keeps its own target, and the title is not requested.
  if (IsSceneChangeUnderWay(world.Service<engine::SceneManager>())) co_return;
  const std::string failure = "Scene transition to 'Title' failed";
  if (auto load = BeginSceneChange("Title", failure)) {
    co_await FadeToScene(load, kLeaveSeconds, failure, {}, kLeaveSeconds);
  }
}

}  // namespace game
