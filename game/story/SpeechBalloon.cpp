/*
 * Runs a balloon that speaks one or more lines beside a moving speaker. Start launches the Speak
 * routine, which blanks the balloon, waits, then awaits StartSpeech for the authored text and for
 * each list entry in turn. Meanwhile an update subscription calls Follow, which places the balloon
 * by whatever `speaker` holds at that moment, so changing that field moves the balloon to the next
 * speaker. A line ends with a tap when there is a list, and otherwise when the speaker moves.
 */
#include "game/story/SpeechBalloon.h"

#include <functional>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "engine/rx/FrameStreams.h"
#include "engine/tween/TextReveal.h"
#include "engine/tween/TweenWait.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/devtools/SimulationEvents.h"
#include "game/flow/GameModeBase.h"
#include "game/input/InputUtility.h"
#include "game/story/RubyMarkup.h"
#include "game/story/RubyTextPro.h"
#include "game/story/TextData.h"
#include "game/story/TypingText.h"

namespace game {
namespace {

// Where the balloon sits beside its speaker, in the speaker's own axes: up and behind.
const engine::Vector3 kSpeakerOffset{-1.5f, 1.0f, 0.0f};

}  // namespace

void SpeechBalloon::Describe(engine::ComponentType<SpeechBalloon>& type) {
  type.Field("speaker", &SpeechBalloon::speaker)
      .Field("speechList", &SpeechBalloon::speechList)
      .Field("isKeepLastSpeech", &SpeechBalloon::isKeepLastSpeech)
      .Field("isSpeechAtEasy", &SpeechBalloon::isSpeechAtEasy);
}

void SpeechBalloon::Start() { engine::StartRoutine(*this, Speak(this)); }

void SpeechBalloon::Follow() {
  const engine::Transform* target = speaker.Get();
  const engine::Camera* camera = engine::Camera::Main();
  auto* parent = GetTransform().Parent();
  auto* rect = parent ? parent->GetGameObject().GetComponent<engine::RectTransform>() : nullptr;
  // With nothing to follow, the balloon stays where it is and only the tail's tip is dropped.
  if (!target || !camera || !rect) {
    tailTip_.reset();
    return;
  }
  const engine::Canvas* canvas = rect->GetGameObject().GetComponentInParent<engine::Canvas>();
  const engine::Camera* eventCamera = canvas ? canvas->EventCamera() : nullptr;
  // Goes from world to screen with the main camera, then from screen to the parent's rectangle
  // with the canvas's camera; the two may differ.
  auto inParent = [&](engine::Vector3 world) {
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *rect, {screen.x, screen.y}, eventCamera);
  };
  // The offset turns with the speaker: an unrotated one at (5, 0, 2) puts the balloon's point at
  // (3.5, 1, 2).
  const auto place = inParent(target->Position() + target->Rotation() * kSpeakerOffset);
  if (!place) return;
  GetTransform().SetLocalPosition({place->x, place->y, 0.0f});
  const auto feet = inParent(target->Position());
  // The tip is relative to the balloon: feet at (100, 40) and the balloon at (60, 90) give (40,
  // -50).
  if (feet) tailTip_ = *feet - *place;
}

engine::Routine SpeechBalloon::Speak(SpeechBalloon* self) {
  engine::GameObject& balloon = self->GetGameObject();
  if (!self->isSpeechAtEasy && GameModeBase::EasyMode) {
    self->GetWorld().Destroy(balloon);
    co_return;
  }
  engine::Ref<engine::Image> image(balloon.GetComponent<engine::Image>());
  engine::Ref<engine::RichText> textUI(balloon.GetComponentInChildren<engine::RichText>(true));
  if (!textUI) {
    engine::Log::Error("SpeechBalloon '" + balloon.Name() +
                       "' has no rich text among its children");
    co_return;
  }
  textUI->SetVisibleCharacterCount(0);
  // The balloon is hidden by its colour and its text object, not by deactivating it, because the
  // wait below needs it active in the hierarchy.
  if (image) image->SetColor(engine::Color::Clear());
  textUI->GetGameObject().SetActive(false);
  engine::rx::EveryUpdate(*self).Subscribe([self] { self->Follow(); });
  // Places the balloon now rather than at the first update.
  self->Follow();

  co_await engine::WaitSeconds(3.0f);
  co_await engine::WaitUntil([&balloon] { return balloon.ActiveInHierarchy(); });

  if (image) image->SetColor(engine::Color::White());
  // The text may have gone during the waits, so it is checked again before use.
  if (!textUI) co_return;
  textUI->GetGameObject().SetActive(true);
  // The authored text serves as the first text id and is read here, before StartSpeech replaces
  // it.
  co_await self->StartSpeech(textUI, textUI->GetText());
  // Iterates over a copy, so a change to speechList during the long waits cannot upset the loop.
  for (const SpeechData& speech : std::vector<SpeechData>(self->speechList)) {
    // Set before the line starts, because StartSpeech notes this speaker's position at once.
    self->speaker = speech.speaker;
    co_await self->StartSpeech(textUI, speech.text);
  }
  if (!self->isKeepLastSpeech) {
    SimulationEvents::Emit("balloon_hide", {{"balloon", balloon.Name()}});
    self->GetWorld().Destroy(balloon);
  }
}

engine::Routine SpeechBalloon::StartSpeech(engine::Ref<engine::RichText> textUI,
                                           std::string textId) {
  const engine::Transform* target = speaker.Get();
  // Noted before typing, so a speaker who moves while the text is still appearing already counts
  // as moved.
  const engine::Vector3 spokenAt = target ? target->Position() : engine::Vector3{};
  TextData* table = TextData::Get();
  // Without a table, the id itself is shown.
  const std::string text = table ? table->GetText(textId) : textId;
  if (!textUI) co_return;
  // The ruby component gets the marked-up text, since `shown` no longer holds the readings.
  if (auto* ruby = textUI->GetGameObject().GetComponent<RubyTextPro>()) ruby->Restructur(text);
  const std::string shown = ParseRubyMarkup(text).text;
  textUI->SetText(shown);
  // RubyTextPro reads this count too, so the readings stay hidden until the typing reaches them.
  textUI->SetVisibleCharacterCount(0);
  SimulationEvents::Emit("balloon_show", {{"balloon", GetGameObject().Name()}, {"id", textId}});

  const int length = engine::VisibleLength(shown, true);
  engine::TweenPtr typing =
      engine::tweens::To([textUI] { return textUI ? textUI->VisibleCharacterCount() : 0; },
                         [textUI](int count) {
                           if (textUI) textUI->SetVisibleCharacterCount(count);
                         },
                         length, TypingSeconds(shown));
  typing->SetEase(engine::Ease::Linear).SetLink(GetGameObject());
  co_await engine::WaitForCompletion(typing);

  engine::GameObject* balloon = &GetGameObject();
  // This holds for the authored first line as well: with a list, each line waits for its own tap
  // on the balloon.
  if (!speechList.empty()) {
    co_await engine::WaitUntil([balloon] {
      const InputUtility* input = InputUtility::Get();
      return input && input->GetTouch(0, balloon) == TouchInfo::Began;
    });
    co_return;
  }
  co_await engine::WaitSeconds(1.0f);
  // Looks up the speaker afresh at each check, and any difference in position, however small, ends
  // the line.
  std::function<bool()> moved = [self = this, spokenAt] {
    const engine::Transform* now = self->speaker.Get();
    return now && now->Position() != spokenAt;
  };
  co_await engine::WaitUntil(moved);
}

}  // namespace game
