/*
 * Maps the channel names used in clip data to enum values and back through one table, and splits a
 * channel into its part and axis by arithmetic on the enum value. The arithmetic relies on the
 * enum listing position, Euler and scale as x, y, z triples in that order, with Alpha last.
 */
#include "engine/animation/AnimatedProperty.h"

#include <array>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<std::string_view, AnimatedProperty>, 10> kNames = {{
    {"localPosition.x", AnimatedProperty::LocalPositionX},
    {"localPosition.y", AnimatedProperty::LocalPositionY},
    {"localPosition.z", AnimatedProperty::LocalPositionZ},
    {"localEulerAngles.x", AnimatedProperty::LocalEulerX},
    {"localEulerAngles.y", AnimatedProperty::LocalEulerY},
    {"localEulerAngles.z", AnimatedProperty::LocalEulerZ},
    {"localScale.x", AnimatedProperty::LocalScaleX},
    {"localScale.y", AnimatedProperty::LocalScaleY},
    {"localScale.z", AnimatedProperty::LocalScaleZ},
    {"alpha", AnimatedProperty::Alpha},
}};

}  // namespace

// The match is exact, case included; an unknown name gives nullopt.
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
  for (const auto& [text, property] : kNames) {
    if (text == name) return property;
  }
  return std::nullopt;
}

std::string AnimatedPropertyName(AnimatedProperty property) {
  for (const auto& [text, p] : kNames) {
    if (p == property) return std::string(text);
  }
  return "?";
}

// Values 0 to 2 are position, 3 to 5 Euler and 6 to 8 scale.
AnimatedPart PartOf(AnimatedProperty property) {
  const int index = static_cast<int>(property);
  if (index < 3) return AnimatedPart::Position;
  if (index < 6) return AnimatedPart::Euler;
  if (index < 9) return AnimatedPart::Scale;
  return AnimatedPart::Alpha;
}

// LocalEulerZ is 5, and 5 % 3 = 2, the z axis. Alpha gives 0, which has no meaning there.
int AxisOf(AnimatedProperty property) { return static_cast<int>(property) % 3; }

}  // namespace engine
