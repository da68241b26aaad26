#pragma once

#include <string>
#include <vector>

#include "app/autoplay/Autoplay.h"
#include "engine/core/Result.h"

namespace app {

// `railbook autoplay` as the command line gives it; empty means not given.
struct AutoplayArguments {
  std::string from;
  std::string dataDir;
  std::string contentDir;
  std::string size;
};

engine::Result<AutoplayOptions> ReadAutoplayArguments(const AutoplayArguments& arguments,
                                                      const std::vector<std::string>& extras = {});

// `railbook autoplay ...`: one line per scene on stdout as it is left, then a summary;
// 0 once the title is back after the epilogue with nothing more to play, else 1 with
// one line on stderr naming the scene, the frame and what stopped the run.
int RunAutoplayCommand(const AutoplayArguments& arguments,
                       const std::vector<std::string>& extras = {});

}  // namespace app
