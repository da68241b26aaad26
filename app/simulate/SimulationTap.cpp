/*
 * Turns what happens in a world into event log records. The constructor puts callbacks on the
 * scene manager, the preferences store, the headless audio backend, the timeline monitor, the page
 * turns and the game's event sink; the destructor takes them off again. The callbacks hold a plain
 * pointer to this object and stamp each record with the frame count at the moment they run, so the
 * object must stay where it is until they are gone. Audio events pass through OnAudio first, which
 * drops some and labels others by channel.
 */
#include "app/simulate/SimulationTap.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/timeline/TimelineMonitor.h"
#include "engine/timeline/TimelinePlayer.h"
#include "game/audio/SoundPlayer.h"

namespace app {
namespace {

// The sound player's channels, in the order of its audio sources.
constexpr const char* kChannels[] = {"bgm", "se", "voice"};

const char* WriteKindName(engine::Preferences::WriteKind kind) {
  switch (kind) {
    case engine::Preferences::WriteKind::Set:
      return "set";
    case engine::Preferences::WriteKind::Delete:
      return "delete";
    case engine::Preferences::WriteKind::DeleteAll:
      return "delete_all";
  }
  // Reached only by a value outside the three kinds above.
  return "?";
}

}  // namespace

SimulationTap::SimulationTap(engine::World& world, EventLog& log) : world_(world), log_(log) {
  auto& scenes = world_.Service<engine::SceneManager>();
  loaded_ = scenes.AddSceneLoaded([this](engine::Scene& scene, engine::LoadSceneMode mode) {
    log_.Write(Frame(), "scene_load",
               EventLog::Fields{
                   {"scene", scene.Name()},
                   {"path", scene.Path()},
                   {"mode", mode == engine::LoadSceneMode::Additive ? "additive" : "single"}});
  });
  unloaded_ = scenes.AddSceneUnloaded([this](const std::string& name) {
    log_.Write(Frame(), "scene_unload", EventLog::Fields{{"scene", name}});
  });

  // A record holds just what its operation has: a set gives op, key and value, a delete gives op
  // and key, and a delete of everything gives op alone.
  engine::Preferences::Instance().SetWriteObserver([this](const engine::Preferences::Write& w) {
    EventLog::Fields fields{{"op", WriteKindName(w.kind)}};
    if (w.kind != engine::Preferences::WriteKind::DeleteAll) fields["key"] = w.key;
    if (w.kind == engine::Preferences::WriteKind::Set) fields["value"] = w.value;
    log_.Write(Frame(), "pref", fields);
  });

  // Without a headless backend there is nothing to listen to, and the log simply gets no sound
  // records.
  if (engine::HeadlessAudioBackend* audio = world_.Service<engine::AudioSystem>().Headless()) {
    audio->SetListener([this](const engine::AudioEvent& event) { OnAudio(event); });
  }

  world_.Service<engine::TimelineMonitor>().SetListener(
      [this](const engine::TimelinePlayer& player, std::string_view event) {
        log_.Write(Frame(), "timeline_" + std::string(event),
                   EventLog::Fields{{"player", player.GetGameObject().Name()},
                                    {"time", static_cast<double>(player.Time())}});
      });

  pageTurns_ = world_.Service<engine::PageTurns>().Add([this](const engine::PageTurn& turn) {
    log_.Write(Frame(), "page_turn",
               EventLog::Fields{{"book", turn.book},
                                {"from", turn.from},
                                {"to", turn.to},
                                {"animated", turn.animated}});
  });

  // The sink that was there is kept for the destructor. Until then it receives nothing, as this
  // one does not pass events on.
  previousEvents_ = game::SimulationEvents::SetSink(
      [this](std::string_view type, const game::SimulationEvents::Fields& fields) {
        log_.Write(Frame(), type, fields);
      });
}

SimulationTap::~SimulationTap() {
  game::SimulationEvents::SetSink(std::move(previousEvents_));
  world_.Service<engine::PageTurns>().Remove(pageTurns_);
  world_.Service<engine::TimelineMonitor>().SetListener({});
  if (engine::HeadlessAudioBackend* audio = world_.Service<engine::AudioSystem>().Headless()) {
    audio->SetListener({});
  }
  // Clears the observer on the store installed now, so this must still be the store the
  // constructor found; otherwise that one would keep a callback into a dead object.
  engine::Preferences::Instance().SetWriteObserver({});
  auto& scenes = world_.Service<engine::SceneManager>();
  scenes.RemoveSceneLoaded(loaded_);
  scenes.RemoveSceneUnloaded(unloaded_);
}

void SimulationTap::OnAudio(const engine::AudioEvent& event) {
  if (event.kind == engine::AudioEventKind::Volume) return;
  const char* channel = nullptr;
  if (const game::SoundPlayer* player = world_.FindObjectOfType<game::SoundPlayer>(true)) {
    // Index 0 of the sound player's object gives channel "bgm" and index 2 gives "voice". An index
    // outside 0 to 2 would overrun kChannels, so such an event is logged without a channel.
    if (player->GetGameObject().Name() == event.source && event.sourceIndex >= 0 &&
        event.sourceIndex < 3) {
      channel = kChannels[event.sourceIndex];
    }
  }
  // The volume is rounded to four decimals, so 0.123456 is logged as 0.1235.
  EventLog::Fields fields{{"event", std::string(engine::AudioEventKindName(event.kind))},
                          {"clip", event.clip},
                          {"source", event.source},
                          {"index", event.sourceIndex},
                          {"volume", std::round(event.volume * 1e4) / 1e4}};
  if (channel) fields["channel"] = channel;
  // channel is tested first because a string_view must not be made from a null pointer.
  log_.Write(Frame(), channel && std::string_view(channel) == "voice" ? "voice" : "sound", fields);
}

}  // namespace app
