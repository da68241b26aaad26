#include "game/menu/OpenSpread.h"

#include "engine/core/World.h"

namespace game {

OpenSpread OpenSpread::Find(engine::World& world) {
  OpenSpread spread;
  engine::GameObject* object = world.Find(kBookName);
  spread.book = object ? object->GetComponent<engine::PageCurlBook>() : nullptr;
  if (!spread.book) return spread;
  const auto& papers = spread.book->Papers();
  const int current = spread.book->CurrentPaper();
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

}  // namespace game
