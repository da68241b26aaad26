#include "game/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/audio/AnimationEvent.h"
#include "game/audio/HeartParticle.h"
#include "game/audio/PlaySeButton.h"
#include "game/audio/PlayVoice.h"
#include "game/audio/SoundPlayer.h"
#include "game/flow/GameModePuzzle.h"
#include "game/interaction/PlayerController.h"
#include "game/rail/RailComponents.h"
#include "game/trains/TrainComponents.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  registry.Register<SoundPlayer>("SoundPlayer");
  registry.Register<HeartParticle>("HeartParticle");
  registry.Register<PlayVoice>("PlayVoice");
  registry.Register<PlaySeButton>("PlaySeButton");
  registry.Register<AnimationEvent>("AnimationEvent");
  registry.Register<GameModePuzzle>("GameModePuzzle");
  registry.Register<PlayerController>("PlayerController");
  RegisterRailComponents(registry);
  RegisterTrainComponents(registry);
}

}  // namespace game
