#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Result.h"

namespace engine {

// The objects one file created, by the root names written in that file. References
// written in a file ({"ref": "Root/Child"}) resolve here, so a prefab's own references
// keep working when an instance renames its root.
class ObjectScope {
 public:
  void AddRoot(std::string writtenName, GameObject& object) {
    roots_.emplace_back(std::move(writtenName), Ref<GameObject>(object));
  }

  // The one object at `path`; an error when there is none or more than one.
  Result<GameObject*> Resolve(std::string_view path) const;

  // The one object at `path` below `root` ("" is the root itself); `shownRoot` names the
  // root in messages.
  static Result<GameObject*> ResolveBelow(GameObject& root, std::string_view path,
                                          const std::string& shownRoot);

 private:
  std::vector<std::pair<std::string, Ref<GameObject>>> roots_;
};

}  // namespace engine
