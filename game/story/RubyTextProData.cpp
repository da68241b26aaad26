/*
 * Starts the table lookup if the rich text was found.
 */
#include "game/story/RubyTextProData.h"

namespace game {

void RubyTextProData::Start() {
  if (textUI) ShowTableText(*textUI);
}

}  // namespace game
