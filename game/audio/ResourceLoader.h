#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/AssetLoadOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "game/foundation/SingletonComponent.h"

namespace game {

// The one gateway to the addressable assets: every asset is loaded from storage once,
// keyed by its id; requests get a fresh instance each, or one shared instance per id.
class ResourceLoader : public SingletonComponent<ResourceLoader> {
 public:
  // Loads every asset of the label in advance, keyed by the asset's own name.
  void Preload(const std::string& label);

  // An instance of the scene-object asset `id`, passed to `action` at once when the
  // asset is loaded, else in a later frame. A shared request (`isCache`) reuses the
  // instance made for the id as long as it lives. An unknown id never calls back.
  std::shared_ptr<engine::AssetLoadOperation> GetObject(
      const std::string& id, std::function<void(engine::GameObject&)> action, bool isCache);

  // A non-instantiable asset (audio clip, text file) of type A.
  template <class A>
  std::shared_ptr<engine::AssetLoadOperation> GetAsset(
      const std::string& id, std::function<void(std::shared_ptr<const A>)> action) {
    auto& entry = Entry(id);
    std::string name = id;
    entry.asyncOp->AddCompletion(
        [action = std::move(action), name](const std::shared_ptr<const engine::Asset>& a) {
          auto typed = std::dynamic_pointer_cast<const A>(a);
          if (!typed) {
            engine::Log::Error("ResourceLoader: asset \"" + name + "\" is a " + a->TypeName() +
                               " asset");
            return;
          }
          if (action) action(std::move(typed));
        });
    return entry.asyncOp;
  }

  // The component T of the shared instance of `id`.
  template <class T>
  std::shared_ptr<engine::AssetLoadOperation> GetComponent(const std::string& id,
                                                           std::function<void(T&)> action) {
    std::string name = id;
    return GetObject(
        id,
        [action = std::move(action), name](engine::GameObject& go) {
          if (T* component = go.GetComponent<T>()) {
            if (action) action(*component);
          } else {
            engine::Log::Error("ResourceLoader: \"" + name + "\" has no " + typeid(T).name() +
                               " component");
          }
        },
        true);
  }

  bool HasEntry(const std::string& id) const { return datas.count(id) != 0; }

  std::string TypeName() const override { return "ResourceLoader"; }

 private:
  struct RespirceData {
    std::shared_ptr<engine::AssetLoadOperation> asyncOp;
    engine::Ref<engine::GameObject> cachedObject;
  };

  RespirceData& Entry(const std::string& id);
  void Deliver(const std::string& id, const std::shared_ptr<const engine::Asset>& asset,
               const std::function<void(engine::GameObject&)>& action, bool isCache);

  std::map<std::string, RespirceData> datas;
};

}  // namespace game
