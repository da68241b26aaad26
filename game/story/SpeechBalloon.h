#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"
#include "engine/ui/RichText.h"
#include "game/story/SpeechData.h"

namespace game {

// A balloon in a stage: three seconds in, it follows its speaker on screen and types its
// texts from the text table with ruby, one after another, waiting for a tap between
// them. Its rich text's authored text is the first text id; `speechList` holds the rest.
// A lone text waits instead until its speaker moves. The balloon then goes away unless
// `isKeepLastSpeech`; with `isSpeechAtEasy` false it never shows in easy mode.
class SpeechBalloon : public engine::Component {
 public:
  // Seconds per typed character.
  static constexpr float kTypingInterval = 0.09f;

  // Shows and types one text, then waits for a tap (or, with no list, for the speaker to
  // move).
  engine::Routine StartSpeech(engine::Ref<engine::RichText> textUI, std::string textId);

  engine::Transform* Speaker() const { return speaker.Get(); }
  // Where the speaker stands on screen, in the balloon's own rectangle space, as of the
  // last frame; the balloon's tail points there.
  std::optional<engine::Vector2> TailTip() const { return tailTip_; }

  void Start() override;
  std::string TypeName() const override { return "SpeechBalloon"; }
  static void Describe(engine::ComponentType<SpeechBalloon>& type);

 private:
  static engine::Routine Speak(SpeechBalloon* self);
  void Follow();

  engine::Ref<engine::Transform> speaker;
  std::vector<SpeechData> speechList;
  bool isKeepLastSpeech = false;
  bool isSpeechAtEasy = true;

  std::optional<engine::Vector2> tailTip_;
};

}  // namespace game
