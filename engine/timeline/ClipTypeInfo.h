#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/timeline/PlayableAsset.h"

namespace engine {

class FieldContext;

// A clip type as timeline files know it: its name, how to make one, the fields a clip
// may set (read like a component's fields, references among the scene's objects).
class ClipTypeInfo {
 public:
  using Factory = std::function<std::unique_ptr<PlayableAsset>()>;
  struct Field {
    std::string name;
    std::string kind;
    std::function<bool(PlayableAsset&, const nlohmann::json&, FieldContext&)> read;
  };

  ClipTypeInfo(std::string name, Factory factory)
      : name_(std::move(name)), factory_(std::move(factory)) {}

  const std::string& Name() const { return name_; }
  std::unique_ptr<PlayableAsset> Create() const { return factory_(); }
  const std::vector<Field>& Fields() const { return fields_; }
  const Field* FindField(std::string_view name) const {
    for (const auto& f : fields_) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }
  void AddField(Field field) { fields_.push_back(std::move(field)); }

 private:
  std::string name_;
  Factory factory_;
  std::vector<Field> fields_;
};

}  // namespace engine
