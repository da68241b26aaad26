/*
 * Works out which two pages lie open and searches the right one for stage buttons. A page that
 * does not exist stays null, and the searches then return null too. The pointers are raw, so use a
 * spread at once and do not store it.
 */
#include "game/menu/OpenSpread.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace game {

OpenSpread OpenSpread::Find(engine::World& world) {
  OpenSpread spread;
  engine::GameObject* object = world.Find(kBookName);
  spread.book = object ? object->GetComponent<engine::PageCurlBook>() : nullptr;
  if (!spread.book) return spread;
  const auto& papers = spread.book->Papers();
  const int current = spread.book->CurrentPaper();
  // At paper 3 the right page is the front of 3 and the left the back of 2. Paper 0 has no left
  // page, and past the last paper only the left remains.
  if (current >= 0 && current < static_cast<int>(papers.size())) {
    spread.right = papers[static_cast<size_t>(current)].front.Get();
  }
  if (current >= 1 && current - 1 < static_cast<int>(papers.size())) {
    spread.left = papers[static_cast<size_t>(current - 1)].back.Get();
  }
  return spread;
}

StageButton* OpenSpread::FirstStageButton() const {
  return right ? right->GetComponentInChildren<StageButton>(/*includeInactive=*/true) : nullptr;
}

StageButton* OpenSpread::FirstBuiltStageButton(const engine::SceneManager& scenes) const {
  if (!right) return nullptr;
  StageButton* first = nullptr;
  for (StageButton* button : right->GetComponentsInChildren<StageButton>(/*includeInactive=*/true)) {
    if (scenes.BuildIndexOf(button->GetGameObject().Name()) < 0) continue;
    // The lowest stage number wins, not the first in the hierarchy.
    if (!first || button->GetStageNo() < first->GetStageNo()) first = button;
  }
  return first;
}

}  // namespace game
