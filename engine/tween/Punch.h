#pragma once

namespace engine {

// The shape of a punch as a multiple of the punch vector, for t01 from 0 to 1: a sine
// of `vibrato` full swings over the whole tween (at least one), the first toward the
// punch, fading linearly to nothing. Swings away from the punch are scaled by
// elasticity (0..1): 1 swings as far back as forward, 0 never goes behind the start.
// It is 0 at both ends, so a punch always comes back to where it began.
float PunchShape(float t01, int vibrato, float elasticity);

}  // namespace engine
