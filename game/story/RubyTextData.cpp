/*
 * Starts the table lookup if the text component was found.
 */
#include "game/story/RubyTextData.h"

namespace game {

void RubyTextData::Start() {
  if (textUI) ShowTableText(*textUI);
}

}  // namespace game
