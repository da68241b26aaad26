/*
 * Ties each story class to the string the registry knows it by, with components and playable
 * assets entered through separate calls.
 */
#include "game/story/StoryComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/story/BalloonArrow.h"
#include "game/story/BalloonPlayableAsset.h"
#include "game/story/BalloonTail.h"
#include "game/story/MoveTrainPlayableAsset.h"
#include "game/story/RubyText.h"
#include "game/story/RubyTextData.h"
#include "game/story/RubyTextPro.h"
#include "game/story/RubyTextProData.h"
#include "game/story/SpeechBalloon.h"

namespace game {

void RegisterStoryComponents(engine::ComponentRegistry& registry) {
  // The string is independent of the C++ class name. Scenes and prefabs that name a type depend on
  // the string, so it must stay the same even if the class is renamed.
  registry.Register<RubyText>("RubyText");
  registry.Register<RubyTextData>("RubyTextData");
  registry.Register<RubyTextPro>("RubyTextPro");
  registry.Register<RubyTextProData>("RubyTextProData");
  registry.Register<SpeechBalloon>("SpeechBalloon");
  registry.Register<BalloonTail>("BalloonTail");
  registry.Register<BalloonArrow>("BalloonArrow");
  registry.RegisterClip<BalloonPlayableAsset>("BalloonPlayableAsset");
  registry.RegisterClip<MoveTrainPlayableAsset>("MoveTrainPlayableAsset");
}

}  // namespace game
