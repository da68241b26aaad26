/*
 * Turns manifest entries into loaded assets, with one path for every load. Entries are validated
 * on the way in and indexed by address; a load looks up the loader for the entry's type, runs it
 * once and caches the asset or the error under that address. Immediate loads go straight to
 * LoadNow, while asynchronous ones queue in pending_ until the scene loading stage of a later
 * frame, where FinishDueLoads runs them through the same LoadNow. Loaders get the registry itself,
 * so a prefab can load the assets it names from inside its own load, and the loading_ stack exists
 * to catch such a chain coming back to itself. A type must be registered before any entry that
 * uses it is added.
 */
#include "engine/assets/AssetRegistry.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AudioClipAsset.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/ContentPath.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/TextureAsset.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentContext.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneFile.h"
#include "engine/timeline/TimelineAsset.h"

namespace engine {
namespace {

using nlohmann::json;

// "Prefabs/EffectHeart.prefab.json" -> "EffectHeart".
std::string StemOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // The cut is at the first dot, so double extensions go entirely. A name that starts with a dot
  // is kept whole, since cutting there would leave nothing.
  const size_t dot = file.find('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// Assets whose file the backends read later: here only its presence is checked.
template <class A>
AssetRegistry::Loader LocatedFile() {
  return
      [](const AssetEntry& entry, AssetRegistry& registry) -> Result<std::shared_ptr<const Asset>> {
        if (!registry.Content().Exists(entry.path)) {
          return Fail("file not found: " + registry.Content().Describe(entry.path));
        }
        return std::shared_ptr<const Asset>(std::make_shared<const A>(entry));
      };
}

}  // namespace

AssetRegistry::AssetRegistry(World& world) : world_(world) {
  // The component registry is made first so that it outlives the prefabs cached here.
  world.Service<ComponentRegistry>();
  world.Service<ContentLocator>();
  RegisterBuiltInTypes();
  // Queued requests advance only when this stage runs. The hook captures this, so the registry has
  // to stay alive for as long as the world can run the stage.
  world.AddStageHook(FrameStage::SceneLoading, [this] { FinishDueLoads(); });
}

const ContentLocator& AssetRegistry::Content() const { return world_.Service<ContentLocator>(); }

void AssetRegistry::RegisterBuiltInTypes() {
  RegisterType(
      "prefab",
      [](const AssetEntry& entry, AssetRegistry& registry) -> Result<std::shared_ptr<const Asset>> {
        auto text = registry.Content().ReadText(entry.path);
        if (!text) return Fail(text.ErrorMessage());
        // Passing the registry along lets the prefab resolve the assets it names while its own
        // load is still open, which is how LoadNow comes to be re-entered.
        const ContentContext content{registry.GetWorld().Service<ComponentRegistry>(), registry};
        auto prefab = Prefab::Load(entry, text.Value(), content);
        if (!prefab) return Fail(prefab.ErrorMessage());
        return std::shared_ptr<const Asset>(prefab.Value());
      });
  RegisterType(
      "text",
      [](const AssetEntry& entry, AssetRegistry& registry) -> Result<std::shared_ptr<const Asset>> {
        auto text = registry.Content().ReadText(entry.path);
        if (!text) return Fail(text.ErrorMessage());
        return std::shared_ptr<const Asset>(
            std::make_shared<const TextAsset>(entry, std::move(text.Value())));
      });
  RegisterType(
      "timeline",
      [](const AssetEntry& entry, AssetRegistry& registry) -> Result<std::shared_ptr<const Asset>> {
        auto text = registry.Content().ReadText(entry.path);
        if (!text) return Fail(text.ErrorMessage());
        auto timeline = TimelineAsset::Load(entry, text.Value(),
                                            registry.GetWorld().Service<ComponentRegistry>());
        if (!timeline) return Fail(timeline.ErrorMessage());
        return std::shared_ptr<const Asset>(timeline.Value());
      });
  RegisterType("audio", LocatedFile<AudioClipAsset>());
  RegisterType("texture", LocatedFile<TextureAsset>());
  RegisterType("sprite", LocatedFile<SpriteAsset>());
}

// Registering a name again replaces its loader, built-in types included. Assets already cached are
// not reloaded.
void AssetRegistry::RegisterType(std::string type, Loader loader) {
  loaders_[std::move(type)] = std::move(loader);
}

Status AssetRegistry::AddEntry(AssetEntry entry) {
  const std::string shown = "asset '" + entry.address + "'";
  if (entry.address.empty()) return Fail("an asset needs an \"address\"");
  if (byAddress_.count(entry.address) != 0) return Fail(shown + " is listed twice");
  if (!HasType(entry.type)) {
    std::string known;
    // loaders_ is an ordered map, so the message lists the types alphabetically.
    for (const auto& [name, loader] : loaders_) known += (known.empty() ? "" : ", ") + name;
    return Fail(shown + ": unknown type '" + entry.type + "' (known: " + known + ")");
  }
  if (Status ok = CheckContentPath(entry.path); !ok) return Fail(shown + ": " + ok.ErrorMessage());
  if (entry.name.empty()) entry.name = StemOf(entry.path);
  // The index is taken before the push, so it is the slot the entry is about to fill: with three
  // entries present, the new one is stored as 3. It must also come before the move, which empties
  // entry.address.
  byAddress_[entry.address] = entries_.size();
  entries_.push_back(std::move(entry));
  return Done{};
}

// Works in three passes: parse everything into a local list, check the list against the registry
// and itself, then add. A failure in the first two returns before any member has changed.
Status AssetRegistry::LoadManifest(const std::string& path) {
  auto text = Content().ReadText(path);
  if (!text) return Fail(text.ErrorMessage());
  auto parsed = SceneFile::ParseJson(text.Value(), path);
  if (!parsed) return Fail(parsed.ErrorMessage());
  const json& j = parsed.Value();
  // The order matters: indexing a const json object with a missing key is undefined, so contains()
  // guards j["assets"]. The size test rejects any extra top-level key.
  if (!j.is_object() || !j.contains("assets") || !j["assets"].is_array() || j.size() != 1) {
    return Fail(path + ": expected {\"assets\": [...]}");
  }
  std::vector<AssetEntry> read;
  const json& list = j["assets"];
  for (size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    const std::string where = path + ": asset " + std::to_string(i);
    if (!e.is_object()) return Fail(where + ": expected an object");
    AssetEntry entry;
    for (const auto& [key, value] : e.items()) {
      if (key == "labels") {
        if (!value.is_array()) return Fail(where + ": \"labels\" must be a list of strings");
        for (const auto& label : value) {
          if (!label.is_string()) return Fail(where + ": \"labels\" must be a list of strings");
          entry.labels.push_back(label.get<std::string>());
        }
        continue;
      }
      // Maps the key to the string field it fills; null means the key is unknown, so a misspelt
      // key is an error and is not silently dropped.
      std::string* slot = key == "address" ? &entry.address
                          : key == "type"  ? &entry.type
                          : key == "path"  ? &entry.path
                          : key == "name"  ? &entry.name
                                           : nullptr;
      if (!slot) {
        return Fail(where + ": unknown key '" + key +
                    "' (known: address, type, path, labels, name)");
      }
      if (!value.is_string()) return Fail(where + ": \"" + key + "\" must be a string");
      *slot = value.get<std::string>();
    }
    if (entry.address.empty()) return Fail(where + ": an asset needs an \"address\"");
    read.push_back(std::move(entry));
  }
  // Check all before adding any, so a bad manifest leaves the registry as it was.
  std::unordered_map<std::string, size_t> seen;
  for (size_t i = 0; i < read.size(); ++i) {
    const AssetEntry& entry = read[i];
    const std::string where = path + ": asset " + std::to_string(i) + " ('" + entry.address + "')";
    // byAddress_ catches a clash with entries added earlier, and seen catches a repeat within this
    // manifest, where emplace reports false for the second occurrence.
    if (byAddress_.count(entry.address) != 0 || !seen.emplace(entry.address, i).second) {
      return Fail(where + ": the address is listed twice");
    }
    if (!HasType(entry.type)) return Fail(where + ": unknown type '" + entry.type + "'");
    if (Status ok = CheckContentPath(entry.path); !ok)
      return Fail(where + ": " + ok.ErrorMessage());
  }
  for (auto& entry : read) {
    if (Status ok = AddEntry(std::move(entry)); !ok) return Fail(path + ": " + ok.ErrorMessage());
  }
  return Done{};
}

// The pointer stays good while more entries are added, because entries_ is a deque that only grows
// at its back.
const AssetEntry* AssetRegistry::FindEntry(const std::string& address) const {
  auto it = byAddress_.find(address);
  return it == byAddress_.end() ? nullptr : &entries_[it->second];
}

std::vector<const AssetEntry*> AssetRegistry::EntriesWithLabel(const std::string& label) const {
  std::vector<const AssetEntry*> out;
  for (const auto& entry : entries_) {
    if (entry.HasLabel(label)) out.push_back(&entry);
  }
  return out;
}

// An address has three cached conditions: loading, loaded or failed. A failed one returns its
// stored error without touching the file again, so fixing the file does not help until there is a
// new registry.
Result<std::shared_ptr<const Asset>> AssetRegistry::LoadNow(const std::string& address) {
  const AssetEntry* entry = FindEntry(address);
  if (!entry) return Fail("no asset at address '" + address + "'");
  if (auto it = cache_.find(address); it != cache_.end()) {
    // Still marked as loading means this call comes from inside that asset's own loader. The chain
    // starts at the first occurrence of the address: with loading_ holding A, B, C and B
    // requested, the message reads "B -> C -> B", leaving out A, which only led there.
    if (it->second.loading) {
      std::string chain;
      bool inCycle = false;
      for (const auto& a : loading_) {
        if (a == address) inCycle = true;
        if (inCycle) chain += a + " -> ";
      }
      return Fail("prefab cycle: " + chain + address);
    }
    if (it->second.asset) return it->second.asset;
    return Fail(it->second.error);
  }
  // The mark has to be set before the loader runs, or a cycle would recurse without end.
  cache_[address].loading = true;
  loading_.push_back(address);
  // Copy: a nested load may add entries.
  const AssetEntry copy = *entry;
  // at() finds the loader because AddEntry admits only registered types and loaders are never
  // removed.
  auto loaded = loaders_.at(copy.type)(copy, *this);
  loading_.pop_back();
  CacheEntry& cached = cache_[address];
  cached.loading = false;
  if (!loaded) {
    cached.error = loaded.ErrorMessage();
    return Fail(cached.error);
  }
  cached.asset = loaded.Value();
  return cached.asset;
}

// Nothing is read here. An unknown address is logged at once but still queued, so its operation
// also finishes in a later frame; the address is looked up again then, and an entry added in
// between does load.
std::shared_ptr<AssetLoadOperation> AssetRegistry::LoadAssetAsync(
    const std::string& address, AssetLoadOperation::Completion callback) {
  auto operation = std::make_shared<AssetLoadOperation>(address);
  operation->AddCompletion(std::move(callback));
  Pending pending;
  pending.single = operation;
  pending.requestFrame = world_.GetTime().frameCount;
  if (!FindEntry(address)) {
    Log::Error("AssetRegistry: no asset at address '" + address + "'");
    pending.logged = true;
  }
  pending_.push_back(std::move(pending));
  return operation;
}

std::shared_ptr<LabelLoadOperation> AssetRegistry::LoadAllByLabelAsync(const std::string& label,
                                                                       PerAsset perAsset,
                                                                       LabelCompletion completion) {
  auto operation = std::make_shared<LabelLoadOperation>(label);
  // The set of assets is fixed now: entries given this label after the call are not part of the
  // operation.
  for (const AssetEntry* entry : EntriesWithLabel(label)) {
    operation->MutableOperations().push_back(std::make_shared<AssetLoadOperation>(entry->address));
  }
  Pending pending;
  pending.label = operation;
  pending.perAsset = std::move(perAsset);
  pending.completion = std::move(completion);
  pending.requestFrame = world_.GetTime().frameCount;
  if (operation->Operations().empty()) {
    Log::Error("AssetRegistry: no asset carries the label '" + label + "'");
    pending.logged = true;
  }
  pending_.push_back(std::move(pending));
  return operation;
}

// The logged flag only suppresses a second message; the operation is failed either way. On
// success, Succeed runs the operation's completion handlers before this returns.
bool AssetRegistry::Finish(AssetLoadOperation& operation, bool logged) {
  auto loaded = LoadNow(operation.Address());
  if (!loaded) {
    if (!logged)
      Log::Error("AssetRegistry: cannot load '" + operation.Address() +
                 "': " + loaded.ErrorMessage());
    operation.Fail(loaded.ErrorMessage());
    return false;
  }
  operation.Succeed(loaded.Value());
  return true;
}

void AssetRegistry::FinishDueLoads() {
  // Only requests from earlier frames; one made now (even by a callback below) waits.
  const std::int64_t frame = world_.GetTime().frameCount;
  std::vector<Pending> due;
  std::vector<Pending> later;
  // A request made in frame 6 is due in frame 7, while one made earlier in frame 7 goes to later.
  // pending_ is replaced before any callback runs, so callbacks can queue new requests without
  // disturbing the loop over due.
  for (auto& p : pending_) (p.requestFrame < frame ? due : later).push_back(std::move(p));
  pending_ = std::move(later);

  for (auto& p : due) {
    if (p.single) {
      Finish(*p.single, p.logged);
      continue;
    }
    LabelLoadOperation& label = *p.label;
    // A label without assets counts as failed; otherwise completion would be called with an empty
    // list.
    bool failed = label.Operations().empty();
    std::vector<std::shared_ptr<const Asset>> assets;
    for (const auto& operation : label.Operations()) {
      // One failure does not stop the rest. If the second of three assets fails, perAsset runs for
      // the first and third, and completion is not called.
      if (!Finish(*operation, false)) {
        failed = true;
        continue;
      }
      assets.push_back(operation->GetAsset());
      if (p.perAsset) p.perAsset(operation);
    }
    label.Finish(failed);
    if (!failed && p.completion) p.completion(assets);
  }
}

GameObject& AssetRegistry::Instantiate(const Prefab& prefab, Transform& parent) {
  return prefab.Instantiate(parent);
}

// There is no parent to attach to here, so the registry supplies its own world; the scene pointer,
// null by default, is passed on unchanged.
GameObject& AssetRegistry::Instantiate(const Prefab& prefab, Scene* scene) {
  return prefab.Instantiate(world_, scene);
}

}  // namespace engine
