/*
 * Turns a spoken line into a stop of the timeline. Starting the clip pauses the player, and from
 * then on a per-frame subscription drives the balloon. OnClipStart sets up the voice, the typing
 * tween and that subscription; EveryFrame weighs voice, typing and touch; Close undoes the pause
 * and the exclusive touch.
 */
#include "game/story/BalloonPlayableBehaviour.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/rx/FrameStreams.h"
#include "engine/tween/Tweens.h"
#include "game/devtools/SimulationEvents.h"
#include "game/input/InputUtility.h"
#include "game/story/TypingText.h"

namespace game {

// The subscribed callback holds a bare `this`, so it has to end before the object does.
BalloonPlayableBehaviour::~BalloonPlayableBehaviour() { frames_.Dispose(); }

engine::Text* BalloonPlayableBehaviour::BalloonText() const {
  return Balloon ? Balloon->GetComponentInChildren<engine::Text>(true) : nullptr;
}

// The arrow is found by its place among the children; a balloon with fewer than two runs without
// one.
engine::GameObject* BalloonPlayableBehaviour::Arrow() const {
  if (!Balloon || Balloon->GetTransform().ChildCount() < 2) return nullptr;
  return &Balloon->GetTransform().GetChild(1).GetGameObject();
}

bool BalloonPlayableBehaviour::IsVoicePlaying() const {
  const auto* source = Balloon ? Balloon->GetComponent<engine::AudioSource>() : nullptr;
  return source && source->IsPlaying();
}

void BalloonPlayableBehaviour::OnGraphStart(engine::TimelinePlayer&) {
  if (Balloon) Balloon->SetActive(false);
}

void BalloonPlayableBehaviour::OnClipStart(engine::TimelinePlayer& player,
                                           const engine::ClipFrame& frame) {
  if (!Balloon) return;
  engine::Text* text = BalloonText();
  if (text) text->SetText(Text);
  Balloon->GetTransform().SetLocalPosition({Position.x, Position.y, 0.0f});
  if (engine::GameObject* arrow = Arrow()) arrow->SetActive(false);
  if (frame.deltaTime <= 0.0f) return;  // evaluated without time passing

  player.Pause();
  if (InputUtility* input = InputUtility::Get()) input->PushExclusive(*Balloon);
  Balloon->SetActive(true);
  SimulationEvents::Emit("balloon_show", {{"balloon", Balloon->Name()}, {"text", Text}});
  if (auto* source = Balloon->GetComponent<engine::AudioSource>()) {
    // Set even when null, so that a line without a voice does not keep the clip of an earlier
    // line.
    source->SetClip(Voice);
    if (Voice) source->Play();
  }

  const std::string placeholder = TypingPlaceholder(Text);
  engine::Ref<engine::Text> target(text);
  if (text) text->SetText(placeholder);
  typing_ = engine::tweens::Text(
      [target](const std::string& shown) {
        // The tween calls this after OnClipStart has returned, so the text is checked at each
        // call.
        if (target) target->SetText(shown);
      },
      placeholder, Text, TypingSeconds(Text), true);
  typing_->SetEase(engine::Ease::Linear).SetLink(*Balloon);
  // If the clip starts again, the earlier subscription goes first; two of them would handle one
  // tap twice.
  frames_.Dispose();
  frames_ = engine::rx::EveryUpdate(player).Subscribe([this] { EveryFrame(); });
}

void BalloonPlayableBehaviour::EveryFrame() {
  if (!Balloon) {
    Close();
    return;
  }
  // Read once, so that the arrow and the tap below go by the same answer within a frame.
  const bool voicePlaying = IsVoicePlaying();
  if (engine::GameObject* arrow = Arrow(); arrow && !voicePlaying && !arrow->ActiveSelf()) {
    arrow->SetActive(true);
  }
  const InputUtility* input = InputUtility::Get();
  if (!input || input->GetTouch(0, Balloon.Get()) != TouchInfo::Began) return;
  // A tap during typing is used up by completing the text, even if the voice has already ended;
  // closing takes another tap.
  if (IsTyping()) {
    typing_->Complete();
    return;
  }
  if (!voicePlaying) Close();
}

void BalloonPlayableBehaviour::Close() {
  frames_.Dispose();
  if (Balloon) {
    Balloon->SetActive(false);
    SimulationEvents::Emit("balloon_hide", {{"balloon", Balloon->Name()}});
    if (engine::TimelinePlayer* director = Director.Get()) director->Resume();
    if (InputUtility* input = InputUtility::Get()) input->RemoveExclusive(*Balloon);
  }
}

}  // namespace game
