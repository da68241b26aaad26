#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace sfx {

// The voice lines: short cheerful Japanese calls sung by a small formant synthesiser
// (a child-like voice; we have no recorded speech).
std::vector<std::string> VoiceIds();
Buffer MakeVoice(const std::string& id);
// What the line says (Japanese).
std::string VoiceText(const std::string& id);

}  // namespace sfx
