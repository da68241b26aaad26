#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: a name, the path it came from, and the objects it owns in creation
// order. The scene manager decides when scenes come and go.
class Scene {
 public:
  Scene(int handle, std::string name, std::string path)
      : handle_(handle), name_(std::move(name)), path_(std::move(path)) {}

  int Handle() const { return handle_; }
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  int BuildIndex() const { return buildIndex_; }
  void SetBuildIndex(int index) { buildIndex_ = index; }
  bool IsLoaded() const { return loaded_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }

  std::vector<GameObject*> RootObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

 private:
  friend class World;

  int handle_;
  std::string name_;
  std::string path_;
  int buildIndex_ = -1;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace engine
