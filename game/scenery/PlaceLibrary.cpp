/*
 * Loads the place book on first use and picks a place from it, either for the active scene or by
 * request. Both lookups go through Get, whose result has three forms: a book, a null book when the
 * content has no places file, and a failure. They pass a failure on but treat the null book
 * differently.
 */
#include "game/scenery/PlaceLibrary.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/assets/ContentLocator.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameModeBase.h"
#include "game/scenery/StagePlace.h"

namespace game {

// Every outcome is stored in loaded_ before returning, so the file is read once and the returned
// reference stays good as long as this library.
const engine::Result<std::shared_ptr<const PlaceBook>>& PlaceLibrary::Get() {
  if (loaded_) return *loaded_;
  const auto& content = world_.Service<engine::ContentLocator>();
  if (!content.Exists(PlaceBook::kPath)) {
    loaded_.emplace(std::shared_ptr<const PlaceBook>());
    return *loaded_;
  }
  auto text = content.ReadText(PlaceBook::kPath);
  if (!text) {
    loaded_.emplace(engine::Fail("places: " + text.ErrorMessage()));
    return *loaded_;
  }
  auto book = PlaceBook::Parse(text.Value(), content.Describe(PlaceBook::kPath));
  if (!book) {
    loaded_.emplace(engine::Fail(book.ErrorMessage()));
  } else {
    loaded_.emplace(std::make_shared<const PlaceBook>(std::move(book.Value())));
  }
  return *loaded_;
}

engine::Result<const Place*> PlaceLibrary::ForActiveScene() {
  const auto& loaded = Get();
  if (!loaded) return engine::Fail(loaded.ErrorMessage());
  const PlaceBook* book = loaded->get();
  // No book is a success with a null place here, whereas Chosen fails, because there a place was
  // asked for.
  if (!book) return static_cast<const Place*>(nullptr);
  const std::string& scene = world_.Service<engine::SceneManager>().GetActiveScene().Name();
  // A StagePlace with an empty name is ignored and the stage number decides.
  if (const StagePlace* set = world_.FindObjectOfType<StagePlace>(); set && !set->place.empty()) {
    if (const Place* place = book->Find(set->place)) return place;
    return engine::Fail("scene '" + scene + "': StagePlace names the place '" + set->place +
                        "', which " + PlaceBook::kPath +
                        " does not list (places: " + book->Names() + ")");
  }
  const int stageNo = scene.size() >= 7 ? GameModeBase::StageNoOfName(scene) : -1;
  if (stageNo < 0) return static_cast<const Place*>(nullptr);
  // Stage 312 belongs to story 3.
  return &book->ForStory(stageNo / 100);
}

engine::Result<const Place*> PlaceLibrary::Chosen(std::string_view nameOrStory) {
  const auto& loaded = Get();
  if (!loaded) return engine::Fail(loaded.ErrorMessage());
  const PlaceBook* book = loaded->get();
  const std::string asked(nameOrStory);
  if (!book) return engine::Fail("no place '" + asked + "': there is no " + PlaceBook::kPath);
  // At most two digits count as a story, so stoi cannot overflow: "03" is story 3, "12" fails as
  // no story, and "123" is looked up as a name.
  const bool number =
      !asked.empty() && asked.size() <= 2 &&
      std::all_of(asked.begin(), asked.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (number) {
    const int story = std::stoi(asked);
    if (story < PlaceBook::kStoryCount) return &book->ForStory(story);
    return engine::Fail("no story " + asked + " (stories 0 to " +
                        std::to_string(PlaceBook::kStoryCount - 1) + ")");
  }
  if (const Place* place = book->Find(asked)) return place;
  return engine::Fail("no place '" + asked + "' in " + PlaceBook::kPath +
                      " (places: " + book->Names() + "; or a story 0 to " +
                      std::to_string(PlaceBook::kStoryCount - 1) + ")");
}

}  // namespace game
