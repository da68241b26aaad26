#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/render/DrawBackend.h"

namespace app {

// Draws draw lists with WebGL 1 (OpenGL ES 2) into the current context: triangles in
// batches of one texture, glyph quads from their atlas, blended as the desktop blends.
class WebGlBackend final : public DrawBackend {
 public:
  // Needs a current context; fails when its shaders do not build.
  static engine::Result<std::unique_ptr<WebGlBackend>> Create();
  ~WebGlBackend() override;
  WebGlBackend(const WebGlBackend&) = delete;
  WebGlBackend& operator=(const WebGlBackend&) = delete;

  engine::Status SetTexture(TextureId id, const TextureImage& image) override;
  engine::Status DrawOver(const DrawList& list, engine::Color clear) override;

 private:
  struct Vertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
  };
  struct Texture {
    GLuint handle = 0;
    int width = 0;
    int height = 0;
    std::uint64_t version = 0;
  };

  WebGlBackend() = default;
  void Flush();

  GLuint program_ = 0;
  GLuint buffer_ = 0;
  GLint position_ = -1;
  GLint color_ = -1;
  GLint uv_ = -1;
  GLint size_ = -1;
  GLuint white_ = 0;  // 1x1 white, for untextured triangles
  std::unordered_map<TextureId, Texture> textures_;
  GLuint bound_ = 0;
  std::vector<Vertex> vertices_;
};

}  // namespace app
