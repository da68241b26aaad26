#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/render/RgbaImage.h"
#include "engine/core/Result.h"

namespace app {

// PNG bytes of the image (stb_image_write).
engine::Result<std::vector<std::uint8_t>> EncodePng(const RgbaImage& image);

// Writes the PNG so that the file is either the old one or the complete new one.
engine::Status WritePng(const std::filesystem::path& path, const RgbaImage& image);

}  // namespace app
