#include "game/devtools/SimulationEvents.h"

#include <utility>

namespace game {
namespace {

SimulationEvents::Sink& CurrentSink() {
  static SimulationEvents::Sink sink;
  return sink;
}

}  // namespace

SimulationEvents::Sink SimulationEvents::SetSink(Sink sink) {
  return std::exchange(CurrentSink(), std::move(sink));
}

bool SimulationEvents::Active() { return static_cast<bool>(CurrentSink()); }

void SimulationEvents::Emit(std::string_view type, const Fields& fields) {
  // A copy, so a sink that replaces itself while running stays alive to the end.
  if (Sink sink = CurrentSink()) sink(type, fields);
}

}  // namespace game
