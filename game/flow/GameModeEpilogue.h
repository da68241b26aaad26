#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/ComponentType.h"
#include "game/flow/GameModeBase.h"

namespace game {

// The game mode of "Epilogue": the closing pictures with three lines of text, then a final
// line; the child's tap goes back to the title. The pictures are the state of
// `storyAnimation` named like the scene, played in 2-second segments.
class GameModeEpilogue : public GameModeBase {
 public:
  static constexpr float kVoiceVolume = 0.8f;

  // Scene fields: textIds, textUI0, textUI1, textUI2, textCenterUI, storyAnimation, and
  // the base fields.
  static void Describe(engine::ComponentType<GameModeEpilogue>& type);

  void Start() override;
  std::string TypeName() const override { return "GameModeEpilogue"; }

 private:
  engine::Routine EpilogueRoutine();
  // The text id at `index`, empty (logged once) when the list is too short.
  std::string TextIdAt(size_t index);
  // Shows the table text of `id` with its ruby on `target`, and tells a headless run.
  void ShowLine(engine::GameObject* target, const std::string& id);

  std::vector<std::string> textIds;
  engine::Ref<engine::GameObject> textUI0;
  engine::Ref<engine::GameObject> textUI1;
  engine::Ref<engine::GameObject> textUI2;
  engine::Ref<engine::GameObject> textCenterUI;
  engine::Ref<engine::Animator> storyAnimation;

  bool shortListLogged_ = false;
};

}  // namespace game
