#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace sfx {

// The background music ids: pieces of a minute or more with two themes, each a seamless
// loop.
std::vector<std::string> MusicIds();
Buffer MakeMusic(const std::string& id);

}  // namespace sfx
