#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"
#include "engine/scene/LoadSceneMode.h"
#include "engine/scene/SceneLoadOperation.h"

namespace engine {
class Button;
class Component;
class SceneManager;
}

namespace game {

// How the game leaves a main scene: the next one loads with its activation held while
// the screen fades out, then takes over. A scene that cannot come never leaves the child
// on a covered screen: it is logged (`failure`, then the reason) and the screen comes
// back over the scene that stays.

// A scene known to the scene manager is not fully loaded: a change is under way, and
// another must not start.
bool IsSceneChangeUnderWay(const engine::SceneManager& scenes);

// Asks for a scene, telling a headless run which one (a "scene_request": the record stays
// even when the scene is not there). Null when the scene manager refuses it outright: logged
// as `failure`, then the reason.
std::shared_ptr<engine::SceneLoadOperation> RequestScene(const std::string& sceneName,
                                                         engine::LoadSceneMode mode,
                                                         const std::string& failure);

// The first click of `button` that finds no scene change under way, for buttons that act
// once; it ends with `owner`.
engine::rx::Observable<engine::rx::Unit> FirstClickWithoutSceneChange(engine::Button& button,
                                                                      engine::Component& owner);

// Begins loading `sceneName` as the single main scene, its activation held. Null when the
// scene manager refuses it outright (no such scene): logged, nothing to fade for.
std::shared_ptr<engine::SceneLoadOperation> BeginSceneChange(const std::string& sceneName,
                                                             const std::string& failure);

// Fades out over `fadeSeconds`, keeps the screen dark for `holdSeconds` more, runs
// `whenCovered` (may be empty) and lets `load` activate, which ends the caller's scene
// and this routine with it. Returning means the scene never came; a load that fails
// while the screen darkens turns the fade back at once, before `whenCovered`.
engine::Routine FadeToScene(std::shared_ptr<engine::SceneLoadOperation> load, float fadeSeconds,
                            std::string failure, std::function<void()> whenCovered,
                            float holdSeconds = 0.0f);

// The way a button leaves the main scene: begins the change, fades the voice out with the
// screen when `stopVoice`, fades out and lets the scene activate. Returning means the
// scene never came (logged under `failure`).
engine::Routine LeaveForScene(std::string sceneName, float fadeSeconds, std::string failure,
                              bool stopVoice);

}  // namespace game
