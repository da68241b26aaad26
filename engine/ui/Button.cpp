#include "engine/ui/Button.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData& event) {
  (void)event;
  // A copy: a subscriber or a call may destroy this button.
  const std::vector<ClickCall> calls = clickCalls_;
  onClick_.OnNext(rx::Unit{});
  for (const ClickCall& call : calls) {
    if (Component* target = call.target.Get()) call.call(*target);
  }
}

void Button::OnDestroy() {
  onClick_.OnCompleted();
  onPress_.OnCompleted();
  onRelease_.OnCompleted();
}

void Button::Describe(ComponentType<Button>& type) {
  DescribeSelectable(type);
  type.Custom(
      "onClick", "list of calls [{\"ref\": path, \"component\": type, \"method\": name}]",
      [](Button& button, const nlohmann::json& value, FieldContext& ctx) {
        if (!value.is_array()) return ctx.Fail("expected a list of calls");
        std::vector<ClickCall> calls;
        for (size_t i = 0; i < value.size(); ++i) {
          ctx.PushIndex(i);
          const nlohmann::json& entry = value[i];
          if (!entry.is_object() || !entry.contains("method") || !entry["method"].is_string()) {
            return ctx.Fail("a call needs \"ref\", \"component\" and a \"method\" name");
          }
          const std::string method = entry["method"].get<std::string>();
          nlohmann::json reference = entry;
          reference.erase("method");
          GameObject* object = nullptr;
          std::string component;
          if (!field_detail::ReadRef(reference, object, component, ctx)) return false;
          if (object == nullptr || component.empty()) {
            return ctx.Fail("a call names its object (\"ref\") and its \"component\"");
          }
          const std::string path = field_detail::ObjectPathOf(reference);
          Component* target = field_detail::FindComponentByName(*object, component, path, ctx);
          if (target == nullptr) return false;
          const MethodInfo* info = ctx.Components().Find(component)->FindMethod(method);
          if (info == nullptr) {
            return ctx.Fail("component '" + component + "' has no method '" + method +
                            "' that scene data may call");
          }
          calls.push_back({Ref<Component>(target), info->call});
          ctx.PopIndex();
        }
        button.clickCalls_ = std::move(calls);
        return true;
      });
}

}  // namespace engine
