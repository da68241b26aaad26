/*
 * Keeps a world's sounding sources in step with its frame clock and owns the backend they play
 * through. Track puts a source on the list; the Input-stage hook then advances it each frame and
 * drops it once it has no voices. The backend's clock moves before the sources do, so an ended
 * voice is reported with the current frame's time.
 */
#include "engine/audio/AudioSystem.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"

namespace engine {

AudioSystem::AudioSystem(World& world)
    : world_(world), backend_(std::make_unique<HeadlessAudioBackend>()) {
  backend_->BeginFrame(world_.GetTime());
  world_.AddStageHook(FrameStage::Input, [this] { BeginFrame(); });
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // The list is emptied first, so stopping walks a copy that Track cannot change; backend_ is
  // still the old one here.
  const std::vector<Ref<AudioSource>> sounding = std::move(sounding_);
  sounding_.clear();
  for (const auto& source : sounding) {
    if (source) source->Stop();
  }
  backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
  backend_->BeginFrame(world_.GetTime());
}

HeadlessAudioBackend* AudioSystem::Headless() const {
  return dynamic_cast<HeadlessAudioBackend*>(backend_.get());
}

void AudioSystem::Track(AudioSource& source) {
  for (const auto& tracked : sounding_) {
    if (tracked == &source) return;
  }
  sounding_.emplace_back(source);
}

void AudioSystem::BeginFrame() {
  backend_->BeginFrame(world_.GetTime());
  const double delta = world_.GetTime().deltaTime;
  // Indexed: ending a voice only calls the backend, but stay safe should a source be
  // tracked meanwhile.
  for (size_t i = 0; i < sounding_.size(); ++i) {
    if (AudioSource* source = sounding_[i].Get()) source->Advance(delta);
  }
  std::erase_if(sounding_, [](const Ref<AudioSource>& s) { return !s || !s->HasVoices(); });
}

}  // namespace engine
