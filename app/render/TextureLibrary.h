#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/DrawList.h"
#include "app/render/TextureImage.h"
#include "engine/core/Result.h"
#include "engine/core/World.h"

namespace app {

// The pictures UI images and raw images name: found by address in the world's asset
// registry ("texture" and "sprite" assets), decoded from their image files on first use
// and kept for the backend. A name that is not a picture, or whose file does not decode,
// is reported once and then draws as its graphic's colour.
class TextureLibrary {
 public:
  static constexpr TextureId kFirstId = 16;  // below are the renderer's own atlases

  struct Entry {
    TextureId id = kWhiteTexture;
    int width = 0;
    int height = 0;
  };

  // Null for a name that names no usable picture.
  const Entry* Find(engine::World& world, const std::string& name);
  // Reads a picture from encoded image bytes (PNG and the other formats stb_image reads).
  static engine::Result<TextureImage> Decode(const std::string& bytes, const std::string& name);

  struct Loaded {
    TextureId id;
    TextureImage image;
  };
  const std::vector<Loaded>& Images() const { return images_; }

 private:
  engine::Result<Entry> Load(engine::World& world, const std::string& name);

  std::unordered_map<std::string, std::optional<Entry>> byName_;
  std::vector<Loaded> images_;
};

}  // namespace app
