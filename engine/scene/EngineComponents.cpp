/*
 * Fills a registry with the engine's component types, each under the name that scene files use for
 * it. Each Register call makes the type's info, adds it to the registry and runs the type's static
 * Describe if it has one; fields chained after the call are added last, so they replace a
 * described field of the same name.
 */
#include "engine/scene/EngineComponents.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/springbone/SpringBoneSet.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/PageCurlBook.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace engine {

// The Transform is not listed here: every object has one, set by "transform".
void RegisterEngineComponents(ComponentRegistry& registry) {
  // These strings are the keys scene files write, so renaming one breaks the files that use it,
  // while the C++ member can be renamed freely.
  registry.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("rect", &Camera::rect)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize);

  // Public data members are written directly, with no setter run when a value is stored.
  registry.Register<BoxCollider>("BoxCollider")
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size)
      .Field("isTrigger", &BoxCollider::isTrigger);

  // Its tiles come from the stage's own reader (a text grid with a legend).
  registry.Register<Tilemap>("Tilemap").Setter("cellSize", &Tilemap::SetCellSize);
  // The types from here on chain no fields. What a file may set on them comes from their own
  // Describe, and without one they can be placed but take no fields.
  registry.Register<Animator>("Animator");
  registry.Register<AudioSource>("AudioSource");
  registry.Register<ParticleSystem>("ParticleSystem");
  registry.Register<SpringBoneSet>("SpringBoneSet");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<TimelinePlayer>("TimelinePlayer");

  // The order of these calls does not matter, as lookups go by name or by C++ type.
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<Image>("Image");
  registry.Register<RawImage>("RawImage");
  registry.Register<Text>("Text");
  registry.Register<RichText>("RichText");
  registry.Register<Button>("Button");
  registry.Register<Dropdown>("Dropdown");
  registry.Register<PageCurlBook>("PageCurlBook");
}

}  // namespace engine
