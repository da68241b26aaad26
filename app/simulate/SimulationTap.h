#pragma once

#include "app/simulate/EventLog.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/PageTurns.h"
#include "game/devtools/SimulationEvents.h"

namespace engine {
struct AudioEvent;
}

namespace app {

// Listens to a world for the event log while it lives: scene loads and unloads, book
// page turns, writes to the installed preferences store, sounds and voices of the
// headless audio backend, and the game's own SimulationEvents (the debug log:
// DebugLogRecords). Each record carries the world's frame count of the moment. Made
// after the world and the preferences store and gone before them (it holds both).
class SimulationTap {
 public:
  SimulationTap(engine::World& world, EventLog& log);
  ~SimulationTap();
  SimulationTap(const SimulationTap&) = delete;
  SimulationTap& operator=(const SimulationTap&) = delete;

  // The sound record of one audio event ("sound", or "voice" for the sound player's
  // voice channel); volume changes are not logged (a fade makes one every frame).
  void OnAudio(const engine::AudioEvent& event);

 private:
  std::int64_t Frame() const { return world_.GetTime().frameCount; }

  engine::World& world_;
  EventLog& log_;
  engine::SceneManager::CallbackId loaded_ = 0;
  engine::SceneManager::CallbackId unloaded_ = 0;
  engine::CallbackList<const engine::PageTurn&>::Id pageTurns_ = 0;
  game::SimulationEvents::Sink previousEvents_;
};

}  // namespace app
