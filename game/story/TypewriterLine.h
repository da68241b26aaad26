#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace game {

// One narrated line of a story stage, typed out on a text object that carries a
// RichText and a RubyTextPro: the line speaks with the voice of the same id, and its
// table text (with ruby) appears one character every 0.13 s.
class TypewriterLine {
 public:
  static constexpr float kSecondsPerCharacter = 0.13f;
  static constexpr float kVoiceVolume = 0.8f;

  // What the text component shows: ruby groups become their base, tags stay.
  static std::string WithoutRuby(std::string_view text);
  // What types out: without ruby markup and without tags.
  static std::string PlainText(std::string_view text);
  // How long a line takes to type.
  static float Seconds(std::string_view plainText);

  // Starts the line; the tween that types it (killed, not completed, with the text
  // object). Complete() shows the whole line at once.
  static engine::TweenPtr Play(const std::string& textId, engine::GameObject& textUI);
};

}  // namespace game
