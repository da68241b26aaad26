/*
 * Registers the shared text settings, then the rich text switch.
 */
#include "engine/ui/Text.h"

namespace engine {

void Text::Describe(ComponentType<Text>& type) {
  DescribeText(type);
  type.Setter("richText", &Text::SetRichText);
}

}  // namespace engine
