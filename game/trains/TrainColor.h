#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// How a car finds its colour index. A car object is named with its colour word first, then
// "_" and anything else ("Red_Car", "Blue_3"). The game mode of the scene owns the colour
// list and installs a provider while it lives; without one a car keeps its default colour.
class TrainColor {
 public:
  // Index of a colour word in the game mode's list, or -1 when the word is not in it.
  using Provider = std::function<int(std::string_view colorWord)>;

  // Installs (or, with an empty function, removes) the provider; returns the previous one.
  static Provider SetProvider(Provider provider);
  static bool HasProvider();

  // The colour word of an object name: the text before its first "_" (the whole name when
  // there is none).
  static std::string_view ColorWord(std::string_view objectName);
  // The colour index for a car object name; none when no provider is installed.
  static std::optional<int> Lookup(std::string_view objectName);

 private:
  static Provider& Current();
};

}  // namespace game
