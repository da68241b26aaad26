#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "game/scenery/Place.h"

namespace game {

// Every place a stage can show and which story shows which, read from the content file
// content/scenery/places.json.
class PlaceBook {
 public:
  static constexpr const char* kPath = "scenery/places.json";
  static constexpr int kStoryCount = 10;

  // {"stories": [10 place names], "places": [{...}, ...]}. A bad entry gives one message
  // naming the file, the place and the key.
  static engine::Result<PlaceBook> Parse(std::string_view text, const std::string& file);

  // Null when there is no place of that name.
  const Place* Find(std::string_view name) const;
  // The place of story 0 to 9; stories outside take the nearest end.
  const Place& ForStory(int storyNo) const;
  const std::vector<Place>& Places() const { return places_; }
  // "Meadow, Highland, ..." for messages.
  std::string Names() const;

 private:
  std::vector<Place> places_;
  std::array<std::size_t, kStoryCount> stories_{};
};

}  // namespace game
