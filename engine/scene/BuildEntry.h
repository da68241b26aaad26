#pragma once

#include <string>

namespace engine {

// One scene of the build list: its name (what loads and stage numbers read) and the
// content path of its file. Stage scenes lie in a folder whose path contains "/Stage/".
struct BuildEntry {
  std::string name;
  std::string path;

  bool IsStage() const { return path.find("/Stage/") != std::string::npos; }
};

}  // namespace engine
