#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

class Component;

// One label of an immediate-mode pass, in layout order: row 0 is the top row.
struct GuiLabel {
  std::string text;
  int row = 0;
};

// The immediate-mode GUI: a component registers a pass that adds labels, and the renderer
// runs the passes once per drawn frame and draws what they added, one row under the other
// from the top-left corner of the screen. Nothing is kept from one pass to the next, so a
// label shows what its component knew when the frame was drawn. Headless runs draw nothing
// but can run a pass to see what would be drawn.
class ImmediateGui final : public WorldService {
 public:
  using Pass = std::function<void(ImmediateGui&)>;

  explicit ImmediateGui(World&) {}

  // Runs `pass` in every GUI pass while `owner` is there, active and enabled.
  void AddPass(Component& owner, Pass pass);
  // Adds a label in the next row; only inside a pass.
  void Label(std::string text);

  // Runs the passes in the order they were added and returns their labels.
  std::vector<GuiLabel> RunPass();

 private:
  struct Entry {
    Ref<Component> owner;
    Pass pass;
  };
  std::vector<Entry> passes_;
  std::vector<GuiLabel> labels_;
  bool inPass_ = false;
};

}  // namespace engine
