#pragma once

#include <string>
#include <vector>

namespace game {

// What a content check found: problems are faults ("FILE: what is wrong"); notes are
// what is not there yet, for information.
struct ContentFindings {
  std::vector<std::string> problems;
  std::vector<std::string> notes;

  void Add(ContentFindings other) {
    for (auto& p : other.problems) problems.push_back(std::move(p));
    for (auto& n : other.notes) notes.push_back(std::move(n));
  }
};

}  // namespace game
