/*
 * Turns a completed press into a click: stream subscribers hear it first, then the calls loaded
 * from scene data run in their listed order. Describe fills that call list, and OnDestroy ends the
 * three streams.
 */
#include "engine/ui/Button.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData& event) {
  (void)event;
  // A copy: a subscriber or a call may destroy this button.
  const std::vector<SceneCall> calls = clickCalls_;
  onClick_.OnNext(rx::Unit{});
  for (const SceneCall& call : calls) call.Invoke();
}

void Button::OnDestroy() {
  onClick_.OnCompleted();
  onPress_.OnCompleted();
  onRelease_.OnCompleted();
}

void Button::Describe(ComponentType<Button>& type) {
  DescribeSelectable(type);
  type.Custom(
      "onClick",
      "list of calls [{\"ref\": path, \"component\": type, \"method\": name, \"argument\": value}]",
      [](Button& button, const nlohmann::json& value, FieldContext& ctx) {
        if (!value.is_array()) return ctx.Fail("expected a list of calls");
        std::vector<SceneCall> calls;
        for (size_t i = 0; i < value.size(); ++i) {
          ctx.PushIndex(i);
          auto call = SceneCall::Read(value[i], ctx);
          // Returns before the new list is stored, so one entry that cannot be read leaves the
          // button's earlier calls in place.
          if (!call) return false;
          calls.push_back(std::move(*call));
          ctx.PopIndex();
        }
        button.clickCalls_ = std::move(calls);
        return true;
      });
}

}  // namespace engine
