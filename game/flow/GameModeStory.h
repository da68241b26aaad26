#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"
#include "engine/tween/Tween.h"
#include "game/flow/GameModeBase.h"
#include "game/story/StoryAnimationSegments.h"

namespace game {

// The game mode of a narrated story stage: the lines appear one after another, each
// typed out and moved on by a tap, while the story picture (the animator state named
// like the scene) plays one 2-second piece per line.
class GameModeStory : public GameModeBase {
 public:
  static constexpr float kBgmVolume = 0.2f;
  // Once the stage has faded in, the still pictures need no more than this.
  static constexpr int kStoryFrameRate = 15;

  // Scene fields: textIds, textUI, storyAnimation, and the base fields.
  static void Describe(engine::ComponentType<GameModeStory>& type);

  // The line being shown (-1 before the first).
  int LineIndex() const { return lineIndex; }
  // The line is still being typed out (a tap now shows the rest of it).
  bool IsTyping() const { return typing && typing->IsPlaying(); }
  const StoryAnimationSegments& Segments() const { return segments; }

  void Start() override;
  std::string TypeName() const override { return "GameModeStory"; }

 private:
  engine::Routine StoryRoutine();
  // Until finger 0 lands and lifts (as this mode sees it), and one frame more.
  engine::Routine WaitTap();

  std::vector<std::string> textIds;
  engine::Ref<engine::GameObject> textUI;
  engine::Ref<engine::Animator> storyAnimation;

  StoryAnimationSegments segments;
  engine::TweenPtr typing;
  int lineIndex = -1;
};

}  // namespace game
