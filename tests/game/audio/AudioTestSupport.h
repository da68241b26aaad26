#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/assets/MemoryContentSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/audio/EffectManager.h"
#include "game/audio/ResourceLoader.h"
#include "game/audio/SoundPlayer.h"

namespace game::test {

// A world with the resource loader, the effect manager and a "SoundPlayer" asset with
// three channels, plus an "EffectConnect" effect labelled "Effect".
inline void SetUpSoundWorld(engine::World& world) {
  auto files = std::make_shared<engine::MemoryContentSource>();
  files->Add("Prefabs/SoundPlayer.prefab.json", R"({"root": {"name": "SoundPlayer", "components": [
      {"type": "AudioSource"}, {"type": "AudioSource"}, {"type": "AudioSource"}, {"type": "SoundPlayer"}]}})");
  files->Add("Prefabs/EffectConnect.prefab.json",
             R"({"root": {"name": "EffectConnect", "transform": {"position": [0, 2, 0]}}})");
  world.Service<engine::ContentLocator>().SetSource(files);
  auto& registry = world.Service<engine::ComponentRegistry>();
  if (!registry.Find("SoundPlayer")) registry.Register<SoundPlayer>("SoundPlayer");
  auto& assets = world.Service<engine::AssetRegistry>();
  ASSERT_TRUE(
      assets.AddEntry({"SoundPlayer", "prefab", "Prefabs/SoundPlayer.prefab.json", {}, {}}).Ok());
  ASSERT_TRUE(
      assets
          .AddEntry(
              {"EffectConnect", "prefab", "Prefabs/EffectConnect.prefab.json", {"Effect"}, {}})
          .Ok());
  ResourceLoader::Create();
  EffectManager::Create();
}

// The shared sound player once it has arrived, with one short SE clip named `se`.
inline SoundPlayer* ReadySoundPlayer(engine::World& world, const std::string& se) {
  world.Step();
  auto* player = world.FindObjectOfType<SoundPlayer>();
  if (player) {
    player->Ses = {
        std::make_shared<engine::AudioClip>(se, 8000, 1, std::vector<std::int16_t>(4000, 100))};
  }
  return player;
}

}  // namespace game::test
