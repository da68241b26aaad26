#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/scene/MethodArgument.h"

namespace engine {

class FieldContext;

// One field a scene file may set on a component: its name, what kind of value it takes
// (for messages and the format documentation) and the reader that sets it.
struct FieldInfo {
  using Reader = std::function<bool(Component&, const nlohmann::json&, FieldContext&)>;

  std::string name;
  std::string kind;
  Reader read;
};

// A method that scene data may call by name (a button's click calls, a timeline's event
// clips), with the one argument it takes, if any.
struct MethodInfo {
  std::string name;
  ArgumentKind argument = ArgumentKind::None;
  std::function<void(Component&, const MethodArgument&)> call;
};

// A component type as scene files know it: its name, how to make one, its fields in
// the order they are set, the methods scene data may call.
class ComponentTypeInfo {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  ComponentTypeInfo(std::string name, std::type_index type, Factory factory,
                    ComponentCallbacks callbacks)
      : name_(std::move(name)), type_(type), factory_(std::move(factory)), callbacks_(callbacks) {}

  const std::string& Name() const { return name_; }
  std::type_index Type() const { return type_; }
  std::unique_ptr<Component> Create() const { return factory_(); }
  ComponentCallbacks Callbacks() const { return callbacks_; }
  // Exactly this type (not a subclass registered under another name).
  bool IsInstance(const Component& c) const { return std::type_index(typeid(c)) == type_; }

  const std::vector<FieldInfo>& Fields() const { return fields_; }
  const FieldInfo* FindField(std::string_view name) const {
    for (const auto& f : fields_) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }
  // A later declaration of the same name replaces the earlier one.
  void AddField(FieldInfo field) {
    for (auto& f : fields_) {
      if (f.name == field.name) {
        f = std::move(field);
        return;
      }
    }
    fields_.push_back(std::move(field));
  }

  const MethodInfo* FindMethod(std::string_view name) const {
    for (const auto& m : methods_) {
      if (m.name == name) return &m;
    }
    return nullptr;
  }
  void AddMethod(MethodInfo method) {
    for (auto& m : methods_) {
      if (m.name == method.name) {
        m = std::move(method);
        return;
      }
    }
    methods_.push_back(std::move(method));
  }

 private:
  std::string name_;
  std::type_index type_;
  Factory factory_;
  ComponentCallbacks callbacks_;
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
};

}  // namespace engine
