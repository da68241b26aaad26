#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/World.h"
#include "game/scenery/Place.h"
#include "game/scenery/PlaceBook.h"

namespace game {

// The world's places, read once from the content (PlaceBook::kPath) through the world's
// content locator. Content without the file has no places (null): its stages keep the
// plain meadow look. A bad file's failure is kept: asking again fails the same way.
class PlaceLibrary : public engine::WorldService {
 public:
  explicit PlaceLibrary(engine::World& world) : world_(world) {}

  const engine::Result<std::shared_ptr<const PlaceBook>>& Get();

  // The place the active scene shows: the one its StagePlace names, else its story's
  // (its stage number / 100); null for a scene that is no stage, or without places. Fails
  // on a bad places file or a StagePlace naming no listed place.
  engine::Result<const Place*> ForActiveScene();
  // A place asked for by its name ("Seaside") or by its story's number ("3"), so a stage
  // can be seen in any story's place before that story has stages. Fails naming what is
  // listed; without places every name is unknown.
  engine::Result<const Place*> Chosen(std::string_view nameOrStory);

 private:
  engine::World& world_;
  std::optional<engine::Result<std::shared_ptr<const PlaceBook>>> loaded_;
};

}  // namespace game
