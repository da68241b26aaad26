/*
 * Tracks where a field reader stands in a file, so that a failed read gives one message naming
 * file, object, component, field and element. SetLocation starts a new field, readers push and pop
 * indices and places as they go deeper, and Where turns that state into text when Fail is called.
 * FindObject and LoadAsset report through Fail too, so a reader can pass a null result on as a
 * failure.
 */
#include "engine/scene/FieldContext.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/scene/ObjectScope.h"

namespace engine {

FieldContext::FieldContext(World& world, const ComponentRegistry& components, AssetRegistry& assets,
                           const std::string& file, const ObjectScope& scope)
    : world_(world), components_(components), assets_(assets), file_(file), scope_(scope) {}

void FieldContext::SetLocation(GameObject* owner, std::string objectPath, std::string component,
                               std::string field) {
  owner_ = owner;
  objectPath_ = std::move(objectPath);
  component_ = std::move(component);
  field_ = std::move(field);
  // Marks left over from the previous field would show up in this field's messages. error_ is
  // kept, so Failed() stays true across fields.
  indices_.clear();
  places_.clear();
}

std::string FieldContext::Where() const {
  std::string where = file_ + ": object '" + objectPath_ + "'";
  if (!component_.empty()) where += ", component '" + component_ + "'";
  // Indices go with the field or with the place they were pushed in.
  auto indicesFrom = [this](size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to && i < indices_.size(); ++i) {
      text += "[" + std::to_string(indices_[i]) + "]";
    }
    return text;
  };
  // indexCount splits the one index list between field and places. With field 'cars', index 2,
  // then a place "track 'A'", then index 5, indexCount is 1 and the text reads: field 'cars[2]':
  // track 'A'[5].
  const size_t fieldIndices = places_.empty() ? indices_.size() : places_.front().indexCount;
  if (!field_.empty()) where += ", field '" + field_ + indicesFrom(0, fieldIndices) + "'";
  for (size_t p = 0; p < places_.size(); ++p) {
    const size_t end = p + 1 < places_.size() ? places_[p + 1].indexCount : indices_.size();
    where += (p == 0 ? ": " : ", ") + places_[p].text + indicesFrom(places_[p].indexCount, end);
  }
  return where;
}

bool FieldContext::Fail(std::string_view message) {
  // The location is captured here because readers pop their marks on the way out.
  if (error_.empty()) error_ = Where() + ": " + std::string(message);
  return false;
}

GameObject* FieldContext::FindObject(std::string_view path) {
  auto found = scope_.Resolve(path);
  if (!found) {
    Fail(found.ErrorMessage());
    return nullptr;
  }
  return found.Value();
}

std::shared_ptr<const Asset> FieldContext::LoadAsset(const std::string& address,
                                                     std::string_view expected,
                                                     bool (*isExpected)(const Asset&)) {
  auto& assets = assets_;
  if (!assets.FindEntry(address)) {
    Fail("unknown asset '" + address + "'");
    return nullptr;
  }
  auto loaded = assets.LoadNow(address);
  if (!loaded) {
    Fail("asset '" + address + "' failed to load: " + loaded.ErrorMessage());
    return nullptr;
  }
  if (!isExpected(*loaded.Value())) {
    Fail("asset '" + address + "' is a " + loaded.Value()->TypeName() + " asset, expected " +
         std::string(expected));
    return nullptr;
  }
  return loaded.Value();
}

}  // namespace engine
