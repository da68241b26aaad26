#pragma once

#include <string>
#include <vector>

#include "Synth.h"
#include "engine/core/Result.h"

namespace sfx {

// The calls: short cheerful Japanese lines sung by a small formant synthesiser
// (a child-like voice; we have no recorded speech).
std::vector<std::string> VoiceIds();
Buffer MakeVoice(const std::string& id);
// What the line says (Japanese).
std::string VoiceText(const std::string& id);

// A narrated line read aloud in the same voice: `text` is Japanese with ruby markup, and
// the readings are spoken. A character it cannot speak is an error naming the line's id
// and the character.
engine::Result<Buffer> SpeakLine(const std::string& id, const std::string& text);

}  // namespace sfx
