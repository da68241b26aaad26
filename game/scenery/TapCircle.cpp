/*
 * Gives a ripple two ends: a timer that destroys its object and a scene change that hides it.
 * Start sets up both; the timer's subscription is tied to the component, while the scene listener
 * is held by its id and has to be removed in OnDestroy.
 */
#include "game/scenery/TapCircle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/rx/FrameStreams.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/SpriteRenderer.h"

namespace game {

float TapCircle::Lifetime(float animationTime, float startWidth, float width) {
  const float t = animationTime;
  // The base time is stretched by the growth in width: 0.5 seconds from 0.2 to 0.4 gives 0.5 - 0.1
  // + 0.2 = 0.6.
  return t - t * startWidth + t * width;
}

void TapCircle::Start() {
  engine::World& world = GetWorld();
  float lifetime = 0.0f;
  if (auto* renderer = GetGameObject().GetComponent<engine::SpriteRenderer>()) {
    engine::Material& material = renderer->material;
    material.SetFloat("_StartTime", static_cast<float>(world.GetTime().timeSinceLevelLoad));
    lifetime = Lifetime(material.GetFloat("_AnimationTime"), material.GetFloat("_StartWidth"),
                        material.GetFloat("_Width"));
  } else {
    // Without its ring there is nothing to show: retire at once rather than stay forever.
    engine::Log::Error("TapCircle: \"" + GetGameObject().Name() + "\" has no sprite renderer");
  }

  // Both callbacks look the object up when they fire, since it may be gone by then.
  engine::Ref<engine::GameObject> object(GetGameObject());
  engine::rx::Timer(lifetime)
      .Subscribe([object] {
        if (engine::GameObject* live = object.Get()) live->GetWorld().Destroy(*live);
      })
      .AddTo(*this);

  sceneChangedId = world.Service<engine::SceneManager>().AddActiveSceneChanged(
      [object](const std::string&, const std::string&) {
        if (engine::GameObject* live = object.Get()) live->SetActive(false);
      });
  listening = true;
}

void TapCircle::OnDestroy() {
  // Start may not have run, and then there is no id to remove.
  if (!listening) return;
  listening = false;
  GetWorld().Service<engine::SceneManager>().RemoveActiveSceneChanged(sceneChangedId);
}

}  // namespace game
