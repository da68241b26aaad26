#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

// What a content check found: problems are faults ("FILE: what is wrong"); warnings are
// what the game gets by without (a voice clip not recorded yet: the line is read in
// silence); notes are what is not there yet, for information.
struct ContentFindings {
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
  std::vector<std::string> notes;

  void Add(ContentFindings other) {
    for (auto& p : other.problems) problems.push_back(std::move(p));
    for (auto& w : other.warnings) warnings.push_back(std::move(w));
    for (auto& n : other.notes) notes.push_back(std::move(n));
  }
};

}  // namespace game
