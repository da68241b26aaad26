/*
 * Collects labels by calling the registered passes, which write into labels_ through Label while
 * inPass_ is set; RunPass then hands the whole list to its caller.
 */
#include "engine/ui/ImmediateGui.h"

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

void ImmediateGui::AddPass(Component& owner, Pass pass) {
  passes_.push_back(Entry{Ref<Component>(owner), std::move(pass)});
}

void ImmediateGui::Label(std::string text) {
  if (!inPass_) {
    Log::Warning("ImmediateGui: a label outside a GUI pass is not drawn: " + text);
    return;
  }
  // Counted before the push, so the third label gets row 2.
  const int row = static_cast<int>(labels_.size());
  labels_.push_back(GuiLabel{std::move(text), row});
}

std::vector<GuiLabel> ImmediateGui::RunPass() {
  // Passes of destroyed owners are dropped for good; those of disabled owners stay and are skipped
  // below.
  std::erase_if(passes_, [](const Entry& e) { return !e.owner; });
  labels_.clear();
  inPass_ = true;
  // Over a copy: a pass may add another, which joins from the next pass on.
  const std::vector<Entry> passes = passes_;
  for (const Entry& entry : passes) {
    const Component* owner = entry.owner.Get();
    if (owner && owner->IsActiveAndEnabled()) entry.pass(*this);
  }
  inPass_ = false;
  return std::move(labels_);
}

}  // namespace engine
