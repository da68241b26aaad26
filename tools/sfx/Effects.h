#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace sfx {

// The sound-effect ids, each a short one-shot.
std::vector<std::string> EffectIds();
Buffer MakeEffect(const std::string& id);

}  // namespace sfx
