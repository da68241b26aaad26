#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the text of a preferences file holds.
struct PreferencesText {
  // Every entry that reads as a key with an integer value.
  std::map<std::string, int, std::less<>> values;
  // What is wrong with the rest, in file order: the first few messages, and how many
  // there are in all. None for a sound file.
  std::vector<std::string> problems;
  size_t problemCount = 0;

  bool IsSound() const { return problemCount == 0; }
  // The problems as one line for a log or an error.
  std::string Summary() const;
};

// Reads a preferences file: one flat JSON object from key to integer. An entry whose value
// is not an integer within int range (another type, a fraction, a nested object or array)
// and a key that appears more than once are set aside; every other entry is kept. Text
// that is not one JSON object keeps nothing. Text broken off inside the object keeps the
// entries before the last comma ahead of the break, never a value that may have been cut.
// The cost is linear in the text, whatever it holds.
PreferencesText ReadPreferencesText(std::string_view text);

}  // namespace engine
