#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class AssetRegistry;
class ComponentRegistry;
class GameObject;
class ObjectScope;
class World;

// What a field reader knows while it fills one field of one component from a file:
// where it is (for the one error message a bad file gives), how to find the objects
// the file made, and how to load assets. Readers report a problem with Fail(), which
// keeps the first message and returns false so they can `return ctx.Fail(...)`.
class FieldContext {
 public:
  FieldContext(World& world, const ComponentRegistry& components, AssetRegistry& assets,
               const std::string& file, const ObjectScope& scope);

  // The world the objects are built in (a scratch world during a trial build).
  World& GetWorld() const { return world_; }
  const ComponentRegistry& Components() const { return components_; }
  AssetRegistry& Assets() const { return assets_; }
  const std::string& File() const { return file_; }

  // Where the reader is; set by the scene builder.
  void SetLocation(GameObject* owner, std::string objectPath, std::string component,
                   std::string field);
  GameObject& Owner() const { return *owner_; }

  // List readers mark the element they are in, so messages say "cars[2]".
  void PushIndex(size_t index) { indices_.push_back(index); }
  void PopIndex() { indices_.pop_back(); }

  // Readers of nested data (a timeline's tracks and clips) name where they are inside
  // the field: "Timelines/Intro.timeline.json, track 'Balloons', clip 2".
  void PushPlace(std::string place) { places_.push_back({std::move(place), indices_.size()}); }
  void PopPlace() { places_.pop_back(); }

  bool Fail(std::string_view message);
  bool Failed() const { return !error_.empty(); }
  // "<file>: object 'Root/Child', component 'Train', field 'speed': <message>".
  const std::string& Error() const { return error_; }

  // The one object at `path` among the objects of the file being read; null (after
  // Fail) when there is none or the path is ambiguous.
  GameObject* FindObject(std::string_view path);

  // Loads an asset through the asset registry, at once; null (after Fail) when
  // the address is unknown, the asset fails to load or is not an A.
  std::shared_ptr<const Asset> LoadAsset(const std::string& address, std::string_view expected,
                                         bool (*isExpected)(const Asset&));
  template <class A>
  std::shared_ptr<const A> LoadAsset(const std::string& address, std::string_view expected) {
    return std::dynamic_pointer_cast<const A>(LoadAsset(
        address, expected, [](const Asset& a) { return dynamic_cast<const A*>(&a) != nullptr; }));
  }

 private:
  std::string Where() const;

  World& world_;
  const ComponentRegistry& components_;
  AssetRegistry& assets_;
  const std::string& file_;
  const ObjectScope& scope_;
  GameObject* owner_ = nullptr;
  std::string objectPath_;
  std::string component_;
  std::string field_;
  std::vector<size_t> indices_;
  struct Place {
    std::string text;
    size_t indexCount;  // indices pushed before it belong to the field
  };
  std::vector<Place> places_;
  std::string error_;
};

}  // namespace engine
