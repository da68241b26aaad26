#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/PageCurlBook.h"
#include "game/menu/StageButton.h"

namespace engine {
class SceneManager;
class World;
}

namespace game {

// The spread the picture book ("BookPage") lies open at, as the book's windows see it:
// the story's stage buttons on the right page, its like score on the left.
struct OpenSpread {
  static constexpr const char* kBookName = "BookPage";

  engine::PageCurlBook* book = nullptr;
  engine::GameObject* right = nullptr;  // front of the current paper
  engine::GameObject* left = nullptr;   // back of the paper before it

  static OpenSpread Find(engine::World& world);
  // The first stage button on the right page: the story's first stage.
  StageButton* FirstStageButton() const;
  // The first stage on the right page whose scene is built (null when none is): where a
  // replay of a story not yet built in full begins.
  StageButton* FirstBuiltStageButton(const engine::SceneManager& scenes) const;
};

}  // namespace game
