/*
 * Adds the visible character count to the properties shared by texts.
 */
#include "engine/ui/RichText.h"

namespace engine {

void RichText::Describe(ComponentType<RichText>& type) {
  DescribeText(type);
  type.Setter("visibleCharacterCount", &RichText::SetVisibleCharacterCount);
}

}  // namespace engine
