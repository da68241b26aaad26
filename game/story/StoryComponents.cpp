#include "game/story/StoryComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/story/RubyText.h"
#include "game/story/RubyTextData.h"
#include "game/story/RubyTextPro.h"
#include "game/story/RubyTextProData.h"

namespace game {

void RegisterStoryComponents(engine::ComponentRegistry& registry) {
  registry.Register<RubyText>("RubyText");
  registry.Register<RubyTextData>("RubyTextData");
  registry.Register<RubyTextPro>("RubyTextPro");
  registry.Register<RubyTextProData>("RubyTextProData");
}

}  // namespace game
