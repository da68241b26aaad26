/*
 * Plays sounds on up to three audio sources taken from its own object. Music and effects are
 * looked up by clip name in the two lists, while voices are loaded on demand through the resource
 * loader and may start frames later. The stop methods fade by a routine that runs alongside
 * further play calls. A channel without a source ignores its calls.
 */
#include "game/audio/SoundPlayer.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/AudioClipAsset.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioClipField.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/RoutineWait.h"
#include "game/audio/ResourceLoader.h"

namespace game {
namespace {

// A linear ramp from the source's volume to 0 over fadeTime, one step per frame; then
// the source stops and gets its volume back. Later calls do not cancel it.
engine::Routine FadeOut(engine::Ref<engine::AudioSource> source, float fadeTime) {
  // The source can be destroyed between two frames, so the Ref is tested here and again after each
  // wait.
  if (!source) co_return;
  const float start = source->Volume();
  float v = start;
  while (source) {
    // Tested before the step, so the source stops one frame after its volume reached 0. A source
    // already at volume 0 stops at once.
    if (v <= 0.0f) {
      source->Stop();
      source->SetVolume(start);
      co_return;
    }
    const float dt = source->GetWorld().GetTime().deltaTime;
    // From volume 0.8 with fadeTime 2 and frames of 0.5 s, each step takes 0.2, reaching 0 after
    // four steps. A fadeTime of 0 or less takes all of v in one step.
    v -= fadeTime > 0.0f ? start * dt / fadeTime : v;
    source->SetVolume(v);
    co_await engine::NextFrame();
  }
}

}  // namespace

void SoundPlayer::Describe(engine::ComponentType<SoundPlayer>& type) {
  type.Field("Bgms", &SoundPlayer::Bgms).Field("Ses", &SoundPlayer::Ses);
}

void SoundPlayer::Awake() {
  auto sources = GetGameObject().GetComponents<engine::AudioSource>();
  // Too few sources are only reported; the channels that do have one still work.
  if (sources.size() < 3) {
    engine::Log::Error("SoundPlayer on \"" + GetGameObject().Name() +
                       "\" needs three audio sources (BGM, SE, voice), has " +
                       std::to_string(sources.size()));
  }
  // The order of the components on the object decides the channel, so reordering them swaps music,
  // effects and voice.
  if (sources.size() > 0) playerBgm_ = engine::Ref<engine::AudioSource>(sources[0]);
  if (sources.size() > 1) playerSe_ = engine::Ref<engine::AudioSource>(sources[1]);
  if (sources.size() > 2) playerVoice_ = engine::Ref<engine::AudioSource>(sources[2]);
}

std::shared_ptr<const engine::AudioClip> SoundPlayer::Find(
    const std::vector<std::shared_ptr<const engine::AudioClip>>& list, const std::string& id) {
  for (const auto& clip : list) {
    // List slots may be null and are skipped; of two clips with the same name the first wins.
    if (clip && clip->Name() == id) return clip;
  }
  // A missing clip stays silent; say so once per id so it gets noticed.
  if (reportedMissing_.insert(id).second)
    engine::Log::Warning("SoundPlayer: no clip named \"" + id + "\"");
  return nullptr;
}

void SoundPlayer::PlaySe(const std::string& id, float volume) {
  auto clip = Find(Ses, id);
  if (clip && playerSe_) playerSe_->PlayOneShot(clip, volume);
}

void SoundPlayer::PlayBgm(const std::string& id, bool retriger, float volume) {
  engine::AudioSource* bgm = playerBgm_.Get();
  if (!bgm) return;
  auto clip = bgm->Clip();
  // An empty id keeps the current clip, which allows changing the volume or restarting without
  // naming the music. An unknown id gives a null clip, and that replaces the current one.
  if (!id.empty()) clip = Find(Bgms, id);
  bgm->SetVolume(volume);
  // The same music already playing is not restarted; it just takes the new volume.
  if (retriger || !bgm->IsPlaying() || bgm->Clip() != clip) {
    bgm->SetClip(clip);
    bgm->Play();
  }
}

void SoundPlayer::PauseBgm() {
  if (playerBgm_) playerBgm_->Pause();
}

void SoundPlayer::PlayVoice(const std::string& id, float volume) {
  engine::AudioSource* voice = playerVoice_.Get();
  if (!voice) return;
  // The running line is cut off first, even if the new id turns out to have no voice.
  voice->Stop();
  ResourceLoader* loader = ResourceLoader::Get();
  if (!loader) return;
  // A line without a recorded voice is read in silence: one warning, not an error per line.
  if (!GetWorld().Service<engine::AssetRegistry>().FindEntry(id)) {
    if (reportedMissing_.insert(id).second)
      engine::Log::Warning("SoundPlayer: no voice clip named \"" + id + "\"");
    return;
  }
  // Only the newest request plays: an older voice arriving late stays silent.
  const std::uint64_t request = ++voiceRequest_;
  engine::Ref<SoundPlayer> self(*this);
  loader->GetAsset<engine::AudioClipAsset>(
      id, [self, request, volume](std::shared_ptr<const engine::AudioClipAsset> asset) {
        SoundPlayer* live = self.Get();
        if (!live || request != live->voiceRequest_ || !live->playerVoice_) return;
        auto& world = live->GetWorld();
        // The asset only describes the clip; the playable one comes from the clip cache, and a
        // failure there is logged and leaves the channel quiet.
        auto clip = world.Service<engine::AudioClipCache>().Load(
            *asset, world.Service<engine::AssetRegistry>().Content());
        if (!clip) {
          engine::Log::Error("SoundPlayer: voice \"" + asset->Address() +
                             "\": " + clip.ErrorMessage());
          return;
        }
        live->playerVoice_->PlayOneShot(clip.Value(), volume);
      });
}

void SoundPlayer::Fade(engine::AudioSource* source, float fadeTime) {
  if (!source) return;
  // The routine is started on this component and works through a Ref, so the caller returns at
  // once while the fade goes on over the next frames.
  engine::StartRoutine(*this, FadeOut(engine::Ref<engine::AudioSource>(source), fadeTime));
}

void SoundPlayer::StopSe(float fadeTime) { Fade(playerSe_.Get(), fadeTime); }
void SoundPlayer::StopBgm(float fadeTime) { Fade(playerBgm_.Get(), fadeTime); }
void SoundPlayer::StopVoice(float fadeTime) { Fade(playerVoice_.Get(), fadeTime); }

}  // namespace game
