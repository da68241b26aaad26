#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetEntry.h"
#include "engine/assets/AssetLoadOperation.h"
#include "engine/assets/LabelLoadOperation.h"
#include "engine/core/Result.h"
#include "engine/core/World.h"

namespace engine {

class ContentLocator;
class Prefab;
class Transform;

// The addressable assets of the content (content/assets.json): assets by address and
// by label, loaded from the content files and cached by address for the life of the
// world (failures too: asking again fails the same way).
//
// Asynchronous loads finish in the scene loading stage of a later frame, on the main
// thread, never in the frame they were asked for; an unknown address or a file that
// fails to load is logged and never calls back. LoadNow reads content that is on disk
// at once (used by scene and prefab files for the assets they name).
class AssetRegistry : public WorldService {
 public:
  // Reads one entry's file into an asset.
  using Loader =
      std::function<Result<std::shared_ptr<const Asset>>(const AssetEntry&, AssetRegistry&)>;
  using PerAsset = std::function<void(const std::shared_ptr<AssetLoadOperation>&)>;
  using LabelCompletion = std::function<void(const std::vector<std::shared_ptr<const Asset>>&)>;

  explicit AssetRegistry(World& world);

  // Adds the manifest's entries (several manifests may be added). On any bad entry
  // nothing of that manifest is added.
  Status LoadManifest(const std::string& path = "assets.json");
  Status AddEntry(AssetEntry entry);
  // Asset types beyond the built-in ones ("prefab", "text", "audio", "texture", "sprite").
  void RegisterType(std::string type, Loader loader);
  bool HasType(const std::string& type) const { return loaders_.count(type) != 0; }

  const AssetEntry* FindEntry(const std::string& address) const;
  std::vector<const AssetEntry*> EntriesWithLabel(const std::string& label) const;
  const std::deque<AssetEntry>& Entries() const { return entries_; }

  Result<std::shared_ptr<const Asset>> LoadNow(const std::string& address);
  template <class A>
  Result<std::shared_ptr<const A>> LoadNow(const std::string& address) {
    auto loaded = LoadNow(address);
    if (!loaded) return Fail(loaded.ErrorMessage());
    auto typed = std::dynamic_pointer_cast<const A>(loaded.Value());
    if (!typed)
      return Fail("asset '" + address + "' is a " + loaded.Value()->TypeName() + " asset");
    return typed;
  }

  std::shared_ptr<AssetLoadOperation> LoadAssetAsync(const std::string& address,
                                                     AssetLoadOperation::Completion callback = {});
  // `perAsset` runs for every asset of the label that loaded, in registry order; then
  // `completion` with all of them, only when every one loaded. An unknown label is
  // logged and calls neither.
  std::shared_ptr<LabelLoadOperation> LoadAllByLabelAsync(const std::string& label,
                                                          PerAsset perAsset = {},
                                                          LabelCompletion completion = {});

  // A new instance of a prefab (see Prefab::Instantiate).
  GameObject& Instantiate(const Prefab& prefab, Transform& parent);
  GameObject& Instantiate(const Prefab& prefab, Scene* scene = nullptr);

  World& GetWorld() const { return world_; }
  const ContentLocator& Content() const;

 private:
  struct CacheEntry {
    bool loading = false;
    std::shared_ptr<const Asset> asset;
    std::string error;
  };
  // One asynchronous request: a single asset, or every asset of a label.
  struct Pending {
    std::shared_ptr<AssetLoadOperation> single;
    std::shared_ptr<LabelLoadOperation> label;
    PerAsset perAsset;
    LabelCompletion completion;
    std::int64_t requestFrame = 0;
    bool logged = false;  // its failure was already reported when it was asked for
  };

  void RegisterBuiltInTypes();
  void FinishDueLoads();
  bool Finish(AssetLoadOperation& operation, bool logged);

  World& world_;
  std::deque<AssetEntry> entries_;
  std::unordered_map<std::string, size_t> byAddress_;
  std::map<std::string, Loader> loaders_;
  std::unordered_map<std::string, CacheEntry> cache_;
  std::vector<std::string> loading_;  // addresses being loaded now, outermost first
  std::vector<Pending> pending_;
};

}  // namespace engine
