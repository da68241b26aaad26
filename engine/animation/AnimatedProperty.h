#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One float channel of a transform that a clip track drives.
enum class AnimatedProperty {
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalEulerX,
  LocalEulerY,
  LocalEulerZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  Alpha,  // the opacity of the object's canvas group, else of its UI graphic
};

// "localPosition.y", "localEulerAngles.z", "localScale.x", ..., "alpha"
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name);
std::string AnimatedPropertyName(AnimatedProperty property);

// Which of the three transform parts the channel belongs to, and which axis (0..2).
enum class AnimatedPart { Position, Euler, Scale, Alpha };
AnimatedPart PartOf(AnimatedProperty property);
int AxisOf(AnimatedProperty property);

}  // namespace engine
