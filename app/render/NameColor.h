#pragma once

#include <string_view>

#include "engine/math/Color.h"

namespace app {

// A soft toy colour for an object drawn without a look of its own. A name that starts
// with a colour word ("Red_Car", "blue engine") gets that colour, as cars are named with
// their colour first; any other name picks from a bright palette by a hash of the name,
// so the same name always gets the same colour.
engine::Color ColorForName(std::string_view name);

}  // namespace app
