#pragma once

#include <cstdint>

#include "Synth.h"

// Voices of the little band the tunes are played on. Each renders one note of
// `seconds` held length (bells and plucks ring on past it).
namespace sfx {

enum class Instrument {
  MusicBox,  // tine: bright, long ring
  Bell,      // glockenspiel
  Marimba,   // wooden bar
  Pluck,     // plucked string (pizzicato, harp)
  Flute,     // breathy, with vibrato
  Reed,      // soft square: accordion, toy organ
  Bass,      // round plucked bass
  Pad,       // soft sustained sine chord
};

Buffer Note(Instrument instrument, double freq, double seconds, float velocity, std::uint32_t seed);

// Percussion.
Buffer Kick();
Buffer Shaker(std::uint32_t seed);
Buffer WoodBlock(double freq);
Buffer Triangle();

}  // namespace sfx
