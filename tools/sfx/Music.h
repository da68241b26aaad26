#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace sfx {

// The background music ids, each a short seamless loop.
std::vector<std::string> MusicIds();
Buffer MakeMusic(const std::string& id);

}  // namespace sfx
