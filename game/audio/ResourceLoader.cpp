/*
 * Keeps one load operation per asset id and turns loaded scene-object assets into instances. A
 * request finds or creates the entry for its id, then adds a completion to the entry's operation;
 * Deliver runs from there and makes or reuses the instance. Preloading fills the same map, so
 * later requests find the asset already loaded.
 */
#include "game/audio/ResourceLoader.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/Prefab.h"

namespace game {

// The entry is stored as soon as loading begins, so further requests for the id join the same
// operation and do not start a second load.
ResourceLoader::RespirceData& ResourceLoader::Entry(const std::string& id) {
  auto it = datas.find(id);
  if (it == datas.end()) {
    RespirceData data;
    data.asyncOp = GetWorld().Service<engine::AssetRegistry>().LoadAssetAsync(id);
    it = datas.emplace(id, std::move(data)).first;
  }
  return it->second;
}

void ResourceLoader::Preload(const std::string& label) {
  engine::Ref<ResourceLoader> self(*this);
  GetWorld().Service<engine::AssetRegistry>().LoadAllByLabelAsync(
      label, [self](const std::shared_ptr<engine::AssetLoadOperation>& op) {
        ResourceLoader* live = self.Get();
        if (!live || !op->GetAsset()) return;
        // Preloaded entries are keyed by the asset's name; a request made earlier
        // under the same name keeps its own entry.
        const std::string& name = op->GetAsset()->Name();
        if (live->datas.count(name) == 0) live->datas.emplace(name, RespirceData{op, {}});
      });
}

std::shared_ptr<engine::AssetLoadOperation> ResourceLoader::GetObject(
    const std::string& id, std::function<void(engine::GameObject&)> action, bool isCache) {
  // Stays valid even if the completion runs at once and its action requests other ids: inserting
  // into a std::map does not move existing entries.
  auto& entry = Entry(id);
  engine::Ref<ResourceLoader> self(*this);
  entry.asyncOp->AddCompletion([self, id, action = std::move(action),
                                isCache](const std::shared_ptr<const engine::Asset>& asset) {
    if (ResourceLoader* live = self.Get()) live->Deliver(id, asset, action, isCache);
  });
  return entry.asyncOp;
}

void ResourceLoader::Deliver(const std::string& id,
                             const std::shared_ptr<const engine::Asset>& asset,
                             const std::function<void(engine::GameObject&)>& action, bool isCache) {
  const auto* prefab = dynamic_cast<const engine::Prefab*>(asset.get());
  if (!prefab) {
    engine::Log::Error("ResourceLoader: asset \"" + id + "\" is a " + asset->TypeName() +
                       " asset, not a scene object");
    return;
  }
  auto& entry = datas[id];
  // A shared request makes a new instance when the earlier one is gone. A fresh request stores its
  // instance here too, so a later shared request for the same id gets the newest one.
  if (!isCache || !entry.cachedObject) {
    entry.cachedObject = engine::Ref<engine::GameObject>(prefab->Instantiate(GetWorld()));
  }
  if (action) action(*entry.cachedObject);
}

}  // namespace game
