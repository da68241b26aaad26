/*
 * Resolves picture names to texture ids and sizes, and keeps the decoded pixels for a backend to
 * upload. Find answers from a cache by name and calls Load on a miss; Load checks the registry
 * entry, reads the file, has Decode unpack it and appends the image. Failures travel up as
 * results, and Find turns them into one warning and a null.
 */
#include "app/render/TextureLibrary.h"

#include <cstring>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/ContentLocator.h"
#include "engine/core/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace app {
namespace {

constexpr int kMaxSide = 4096;

}  // namespace

engine::Result<TextureImage> TextureLibrary::Decode(const std::string& bytes,
                                                    const std::string& name) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image deliver four channels whatever the file holds, which the buffer
  // size and copy below rely on.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    return engine::Fail("picture " + name + ": cannot be decoded (" + stbi_failure_reason() + ")");
  }
  // The pixels belong to stb_image's allocator, so this early return must free them too.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    stbi_image_free(pixels);
    return engine::Fail("picture " + name + ": " + std::to_string(w) + "x" + std::to_string(h) +
                        " is not between 1 and " + std::to_string(kMaxSide) + " pixels a side");
  }
  TextureImage image;
  image.width = w;
  image.height = h;
  image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  std::memcpy(image.rgba.data(), pixels, image.rgba.size());
  image.version = 1;
  stbi_image_free(pixels);
  return image;
}

engine::Result<TextureLibrary::Entry> TextureLibrary::Load(engine::World& world,
                                                           const std::string& name) {
  const engine::AssetRegistry* assets = world.FindService<engine::AssetRegistry>();
  const engine::AssetEntry* entry = assets ? assets->FindEntry(name) : nullptr;
  if (!entry) return engine::Fail("picture '" + name + "' is not in the asset registry");
  if (entry->type != "texture" && entry->type != "sprite") {
    return engine::Fail("picture '" + name + "' is a " + entry->type + " asset");
  }
  const engine::ContentLocator* content = world.FindService<engine::ContentLocator>();
  if (!content) return engine::Fail("picture '" + name + "': the world has no content folder");
  auto bytes = content->ReadText(entry->path);
  if (!bytes) return engine::Fail("picture '" + name + "': " + bytes.ErrorMessage());
  auto image = Decode(*bytes, entry->path);
  if (!image) return engine::Fail(image.ErrorMessage());
  Entry made;
  // The id follows from the position in images_: the first picture gets 16, the next 17. Removing
  // or reordering images would break this, and the id must be taken before the push.
  made.id = kFirstId + static_cast<TextureId>(images_.size());
  made.width = image->width;
  made.height = image->height;
  images_.push_back({made.id, std::move(*image)});
  return made;
}

const TextureLibrary::Entry* TextureLibrary::Find(engine::World& world, const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = byName_.find(name);
  if (it == byName_.end()) {
    auto loaded = Load(world, name);
    if (!loaded) engine::Log::Warning(loaded.ErrorMessage() + "; drawn as its colour");
    // A failure is stored as an empty optional, so the name is neither loaded nor reported again.
    it = byName_.emplace(name, loaded ? std::optional<Entry>(*loaded) : std::nullopt).first;
  }
  // Points into the map's own element, which stays put when later insertions rehash the table.
  return it->second ? &*it->second : nullptr;
}

}  // namespace app
