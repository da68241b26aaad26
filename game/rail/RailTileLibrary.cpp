/*
 * The first Get reads the set's text, parses it and stores the tiles or the error in loaded_;
 * later calls answer from there. The returned reference points into this service, so it must not
 * outlive it.
 */
#include "game/rail/RailTileLibrary.h"

#include <utility>

#include "engine/assets/ContentLocator.h"

namespace game {

const engine::Result<std::shared_ptr<const RailTileSet>>& RailTileLibrary::Get() {
  if (loaded_) return *loaded_;
  const auto& content = world_.Service<engine::ContentLocator>();
  auto text = content.ReadText(RailTileSet::kPath);
  if (!text) {
    loaded_.emplace(engine::Fail("rail tile set: " + text.ErrorMessage()));
    return *loaded_;
  }
  auto set = RailTileSet::Parse(text.Value(), content.Describe(RailTileSet::kPath));
  if (!set) {
    loaded_.emplace(engine::Fail(set.ErrorMessage()));
  } else {
    loaded_.emplace(std::make_shared<const RailTileSet>(std::move(set.Value())));
  }
  return *loaded_;
}

}  // namespace game
