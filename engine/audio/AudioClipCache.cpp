#include "engine/audio/AudioClipCache.h"

#include <utility>

#include "engine/assets/Asset.h"
#include "engine/assets/ContentLocator.h"
#include "engine/audio/WavFile.h"

namespace engine {
namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

Result<std::shared_ptr<const AudioClip>> AudioClipCache::Decode(const std::string& path,
                                                                std::string_view bytes,
                                                                std::string name,
                                                                std::string_view shownAs) {
  if (EndsWith(path, ".wav")) return WavFile::Parse(bytes, std::move(name), shownAs);
  return Fail(std::string(shownAs) + ": unknown audio format (clips are .wav files)");
}

Result<std::shared_ptr<const AudioClip>> AudioClipCache::Load(const Asset& asset,
                                                              const ContentLocator& content) {
  return Load(asset.Path(), asset.Name(), content);
}

Result<std::shared_ptr<const AudioClip>> AudioClipCache::Load(const std::string& path,
                                                              std::string name,
                                                              const ContentLocator& content) {
  const std::string shown = content.Describe(path);
  const std::string key = shown + '\n' + name;
  if (auto it = clips_.find(key); it != clips_.end()) {
    if (it->second.clip) return it->second.clip;
    return Fail(it->second.error);
  }
  Entry& entry = clips_[key];
  auto bytes = content.ReadText(path);
  if (!bytes) {
    entry.error = bytes.ErrorMessage();
    return Fail(entry.error);
  }
  auto clip = Decode(path, bytes.Value(), std::move(name), shown);
  if (!clip) {
    entry.error = clip.ErrorMessage();
    return Fail(entry.error);
  }
  entry.clip = clip.Value();
  return entry.clip;
}

}  // namespace engine
