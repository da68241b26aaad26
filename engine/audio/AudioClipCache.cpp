/*
 * Turns content files into shared clips and remembers each outcome, success or failure, in one
 * map. Load reads and decodes at once, while LoadOnUse checks only the header and returns a clip
 * that reads its file on first access. Both use the same keys, so whichever is asked first decides
 * how a clip is held. Nothing here removes or refreshes an entry.
 */
#include "engine/audio/AudioClipCache.h"

#include <utility>

#include "engine/assets/Asset.h"
#include "engine/assets/ContentLocator.h"
#include "engine/audio/WavFile.h"

namespace engine {
namespace {

// Ignores ASCII case in `text` only, so `suffix` must be lower case: "A.WAV" ends with ".wav".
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

int AudioClipCache::ClipCount() const {
  int n = 0;
  for (const auto& [key, entry] : clips_) n += entry.clip ? 1 : 0;
  return n;
}

int AudioClipCache::DecodedCount() const {
  int n = 0;
  // A clip whose decoding failed counts too, because IsDecoded() only tells that its decoder has
  // been used up.
  for (const auto& [key, entry] : clips_) n += entry.clip && entry.clip->IsDecoded() ? 1 : 0;
  return n;
}

Result<std::shared_ptr<const AudioClip>> AudioClipCache::Cached(const std::string& key) const {
  // at() throws on an unknown key, so callers test contains() first.
  const Entry& entry = clips_.at(key);
  if (entry.clip) return entry.clip;
  return Fail(entry.error);
}

Result<std::shared_ptr<const AudioClip>> AudioClipCache::LoadOnUse(const Asset& asset,
                                                                   const ContentLocator& content) {
  const std::string& path = asset.Path();
  const std::string shown = content.Describe(path);
  // The name is part of the key because the clip carries it: two assets with different names on
  // one file get a clip each.
  const std::string key = shown + '\n' + asset.Name();
  if (clips_.contains(key)) return Cached(key);
  // Inserted before the work, so that each exit below leaves its outcome behind. An exit that set
  // neither clip nor error would make later calls fail with an empty message.
  Entry& entry = clips_[key];
  if (!EndsWith(path, ".wav")) {
    entry.error = shown + ": unknown audio format (clips are .wav files)";
    return Fail(entry.error);
  }
  auto head = content.ReadHead(path, WavFile::kHeadBytes);
  Status checked =
      head ? WavFile::CheckHead(head->bytes, head->size, shown) : Status(Fail(head.ErrorMessage()));
  if (!checked) {
    entry.error = checked.ErrorMessage();
    return Fail(entry.error);
  }
  // The source as it is now: the clip reads from where the check looked.
  auto decode = [source = content.SharedSource(), path, name = asset.Name(),
                 shown]() -> Result<std::shared_ptr<const AudioClip>> {
    // Runs inside the clip's first access. If the file has gone by then, the clip logs the error
    // and stays silent, but the cache entry remains a success.
    auto bytes = source->ReadText(path);
    if (!bytes) return Fail(bytes.ErrorMessage());
    return Decode(path, bytes.Value(), name, shown);
  };
  entry.clip = std::make_shared<const AudioClip>(asset.Name(), std::move(decode));
  return entry.clip;
}

Result<std::shared_ptr<const AudioClip>> AudioClipCache::Load(const Asset& asset,
                                                              const ContentLocator& content) {
  return Load(asset.Path(), asset.Name(), content);
}

Result<std::shared_ptr<const AudioClip>> AudioClipCache::Load(const std::string& path,
                                                              std::string name,
                                                              const ContentLocator& content) {
  const std::string shown = content.Describe(path);
  // Must be built before `name` is moved into Decode below.
  const std::string key = shown + '\n' + name;
  // The clip found may still be undecoded, if LoadOnUse was asked for it first.
  if (clips_.contains(key)) return Cached(key);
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
