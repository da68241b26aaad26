#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Result.h"
#include "engine/core/World.h"

namespace engine {

class Asset;
class ContentLocator;

// Decoded clips of the content's audio files, by file, for the life of the world: an
// "audio" asset only locates its file, and every source playing it shares one decoded
// clip. Failures are kept too, so asking again fails the same way without reading.
// Scene fields take their clips through LoadOnUse: a run that plays nothing decodes none.
class AudioClipCache : public WorldService {
 public:
  explicit AudioClipCache(World&) {}

  // The clip of an audio asset, named after the asset.
  Result<std::shared_ptr<const AudioClip>> Load(const Asset& asset, const ContentLocator& content);
  // A content path ("sound/SoundConnect.wav"); the clip is named after the file.
  Result<std::shared_ptr<const AudioClip>> Load(const std::string& path, std::string name,
                                                const ContentLocator& content);
  // The same clip, decoded when its sound is first asked for. The file's header is
  // checked now, so a missing or plainly broken file still fails here; a fault further
  // in is logged when the clip is first played, and the clip stays silent.
  Result<std::shared_ptr<const AudioClip>> LoadOnUse(const Asset& asset,
                                                     const ContentLocator& content);
  // Clips known, and how many of them hold their samples yet.
  int ClipCount() const;
  int DecodedCount() const;
  // Reads a clip from file bytes by the file's extension (.wav).
  static Result<std::shared_ptr<const AudioClip>> Decode(const std::string& path,
                                                         std::string_view bytes, std::string name,
                                                         std::string_view shownAs);

 private:
  Result<std::shared_ptr<const AudioClip>> Cached(const std::string& key) const;

  struct Entry {
    std::shared_ptr<const AudioClip> clip;
    std::string error;
  };
  std::map<std::string, Entry> clips_;  // by the file as the content shows it, then name
};

}  // namespace engine
