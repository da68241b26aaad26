#pragma once

#include <string>
#include <vector>

#include "engine/scene/ObjectNode.h"

namespace engine {

// A scene file as read: its root objects in file order.
struct SceneDocument {
  std::string file;  // as named in messages
  std::vector<ObjectNode> objects;
};

}  // namespace engine
