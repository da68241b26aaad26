/*
 * Fills a component registry with the game's components, pairing a class with a string name for
 * each. Some are registered one by one here; the rail, stage, scenery, train, story and menu
 * components are added by functions of their own, which receive the same registry. The function
 * keeps no state itself and writes to the registry it is handed, so a second registry needs a call
 * of its own.
 */
#include "game/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/audio/AnimationEvent.h"
#include "game/audio/HeartParticle.h"
#include "game/audio/PlaySeButton.h"
#include "game/audio/PlayVoice.h"
#include "game/audio/SoundPlayer.h"
#include "game/devtools/Develop.h"
#include "game/devtools/DevelopScene.h"
#include "game/flow/DeleteDataButton.h"
#include "game/flow/EasyButton.h"
#include "game/flow/GameModeBoot.h"
#include "game/flow/GameModeEnding.h"
#include "game/flow/GameModeEnding2.h"
#include "game/flow/GameModeEpilogue.h"
#include "game/flow/GameModePrologue.h"
#include "game/flow/GameModePuzzle.h"
#include "game/flow/GameModeStory.h"
#include "game/flow/GameModeTitle.h"
#include "game/flow/LoadSceneButton.h"
#include "game/flow/PageAnime.h"
#include "game/flow/ReplayButton.h"
#include "game/flow/ReplayInfo.h"
#include "game/flow/ReplayNextButton.h"
#include "game/flow/ReturnMenuButton.h"
#include "game/flow/TermsOfServiceWindow.h"
#include "game/flow/UnloadSceneButton.h"
#include "game/interaction/PlayerController.h"
#include "game/menu/MenuComponents.h"
#include "game/rail/RailComponents.h"
#include "game/scenery/SceneryComponents.h"
#include "game/stage/StageComponents.h"
#include "game/story/StoryComponents.h"
#include "game/trains/TrainComponents.h"
#include "game/ui/ButtonTextScaler.h"
#include "game/ui/CanvasPrepare.h"
#include "game/ui/ChildLockWindow.h"
#include "game/ui/EasyWindow.h"
#include "game/ui/SafeAreaAdjuster.h"
#include "game/ui/StageMenuWindow.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  // The string is independent of the class name for the compiler: renaming a class leaves it as it
  // was, and a mistyped one still builds. Change a string only together with the files that use
  // it. The list is not alphabetical, so search it before adding an entry.
  registry.Register<SoundPlayer>("SoundPlayer");
  registry.Register<HeartParticle>("HeartParticle");
  registry.Register<PlayVoice>("PlayVoice");
  registry.Register<PlaySeButton>("PlaySeButton");
  registry.Register<AnimationEvent>("AnimationEvent");
  registry.Register<GameModePuzzle>("GameModePuzzle");
  registry.Register<GameModePrologue>("GameModePrologue");
  registry.Register<GameModeStory>("GameModeStory");
  registry.Register<ReturnMenuButton>("ReturnMenuButton");
  registry.Register<LoadSceneButton>("LoadSceneButton");
  registry.Register<ReplayNextButton>("ReplayNextButton");
  registry.Register<EasyButton>("EasyButton");
  registry.Register<ReplayInfo>("ReplayInfo");
  registry.Register<ReplayButton>("ReplayButton");
  registry.Register<PlayerController>("PlayerController");
  registry.Register<CanvasPrepare>("CanvasPrepare");
  registry.Register<EasyWindow>("EasyWindow");
  registry.Register<ButtonTextScaler>("ButtonTextScaler");
  registry.Register<ChildLockWindow>("ChildLockWindow");
  registry.Register<SafeAreaAdjuster>("SafeAreaAdjuster");
  registry.Register<GameModeBoot>("GameModeBoot");
  registry.Register<GameModeTitle>("GameModeTitle");
  registry.Register<TermsOfServiceWindow>("TermsOfServiceWindow");
  registry.Register<DeleteDataButton>("DeleteDataButton");
  registry.Register<UnloadSceneButton>("UnloadSceneButton");
  registry.Register<PageAnime>("PageAnime");
  registry.Register<StageMenuWindow>("StageMenuWindow");
  registry.Register<GameModeEnding>("GameModeEnding");
  registry.Register<GameModeEnding2>("GameModeEnding2");
  registry.Register<GameModeEpilogue>("GameModeEpilogue");
  // No build condition surrounds these two, so they are registered wherever this function runs,
  // like the rest.
  registry.Register<Develop>("Develop");
  registry.Register<DevelopScene>("DevelopScene");
  // Each of these calls stands for a group whose list is kept in the called function, so look
  // there for a component of that group that is not named above.
  RegisterRailComponents(registry);
  RegisterStageComponents(registry);
  RegisterSceneryComponents(registry);
  RegisterTrainComponents(registry);
  RegisterStoryComponents(registry);
  RegisterMenuComponents(registry);
}

}  // namespace game
