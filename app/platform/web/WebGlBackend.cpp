/*
 * Turns a draw list into WebGL draw calls. Create builds one shader program, one vertex buffer and
 * a white texture; SetTexture uploads pictures by id ahead of the drawing that uses them. DrawOver
 * clears, sets the whole pipeline state, then walks the items in order, gathering triangles in
 * vertices_ until the texture changes, when Flush sends them. bound_ holds the handle that the
 * gathered vertices belong to, so it has to change together with the GL binding.
 */
#include "app/platform/web/WebGlBackend.h"

#include <cstddef>
#include <string>

namespace app {
namespace {

// Positions arrive in output pixels, y up, as WebGL's clip space has it.
constexpr const char* kVertexShader = R"(
attribute vec2 position;
attribute vec4 color;
attribute vec2 uv;
uniform vec2 size;
varying vec4 vColor;
varying vec2 vUv;
void main() {
  vColor = color;
  vUv = uv;
  gl_Position = vec4(position / size * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The colour tints the texture, as SDL's geometry call does.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D picture;
varying vec4 vColor;
varying vec2 vUv;
void main() {
  gl_FragColor = vColor * texture2D(picture, vUv);
}
)";

// On failure the shader is deleted here and the compiler's log, cut to fit 512 bytes, goes into
// the error; on success the caller owns the handle.
engine::Result<GLuint> Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[512] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  glDeleteShader(shader);
  return engine::Fail(std::string("WebGL: a shader does not compile: ") + log);
}

// The new texture is left bound, and Create relies on that to fill the white one.
GLuint MakeTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // WebGL 1 samples textures of any size only clamped and without mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace

engine::Result<std::unique_ptr<WebGlBackend>> WebGlBackend::Create() {
  auto vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
  if (!vertex) return engine::Fail(vertex.ErrorMessage());
  auto fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  // No backend exists yet to clean up, so the vertex shader is deleted by hand.
  if (!fragment) {
    glDeleteShader(*vertex);
    return engine::Fail(fragment.ErrorMessage());
  }
  std::unique_ptr<WebGlBackend> backend(new WebGlBackend());
  backend->program_ = glCreateProgram();
  glAttachShader(backend->program_, *vertex);
  glAttachShader(backend->program_, *fragment);
  glLinkProgram(backend->program_);
  // Attached shaders are only marked by the delete and live on until the program goes, so nothing
  // needs to keep their handles.
  glDeleteShader(*vertex);
  glDeleteShader(*fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(backend->program_, GL_LINK_STATUS, &linked);
  // Returning destroys the half-built backend, whose destructor deletes the program; GL ignores
  // the handles that are still 0.
  if (linked != GL_TRUE) return engine::Fail("WebGL: the shaders do not link");
  backend->position_ = glGetAttribLocation(backend->program_, "position");
  backend->color_ = glGetAttribLocation(backend->program_, "color");
  backend->uv_ = glGetAttribLocation(backend->program_, "uv");
  backend->size_ = glGetUniformLocation(backend->program_, "size");
  glGenBuffers(1, &backend->buffer_);
  backend->white_ = MakeTexture();
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  return backend;
}

// The context the handles were made in must still be current here.
WebGlBackend::~WebGlBackend() {
  for (auto& [id, texture] : textures_) glDeleteTextures(1, &texture.handle);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &buffer_);
  glDeleteProgram(program_);
}

engine::Status WebGlBackend::SetTexture(TextureId id, const TextureImage& image) {
  if (auto usable = CheckTexture(id, image); !usable) return usable;
  Texture& texture = textures_[id];
  // The version alone decides whether pixels are uploaded again, so changed pixels under an old
  // version are not seen. The handle is tested too because a new entry starts at version 0, which
  // an image may also carry.
  if (texture.handle && texture.version == image.version) return engine::Done{};
  if (!texture.handle) texture.handle = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, texture.handle);
  bound_ = texture.handle;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  texture.width = image.width;
  texture.height = image.height;
  texture.version = image.version;
  return engine::Done{};
}

// Replaces the buffer's contents with the gathered vertices and draws them with the texture bound
// at this moment. The attribute pointers set in DrawOver stay valid, as they refer to the buffer
// object and not to its old data.
void WebGlBackend::Flush() {
  if (vertices_.empty()) return;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  vertices_.clear();
}

engine::Status WebGlBackend::DrawOver(const DrawList& list, engine::Color clear) {
  glViewport(0, 0, list.Width(), list.Height());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Straight alpha over the picture, and the picture's own alpha kept as SDL keeps it.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);

  glUseProgram(program_);
  glUniform2f(size_, static_cast<float>(list.Width()), static_cast<float>(list.Height()));
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(static_cast<GLuint>(position_));
  glEnableVertexAttribArray(static_cast<GLuint>(color_));
  glEnableVertexAttribArray(static_cast<GLuint>(uv_));
  // Each pointer takes the buffer bound at the time of the call, so glBindBuffer has to come
  // first. Colours are bytes normalised to 0..1: 255 reaches the shader as 1.0.
  glVertexAttribPointer(static_cast<GLuint>(position_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(static_cast<GLuint>(color_), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glVertexAttribPointer(static_cast<GLuint>(uv_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  // The sampler uniform is never set and so keeps its initial value 0, which is this unit.
  glActiveTexture(GL_TEXTURE0);
  // The binding is set afresh for each list, as SetTexture may have left another texture bound.
  glBindTexture(GL_TEXTURE_2D, white_);
  bound_ = white_;

  std::string missing;
  for (const DrawItem& item : list.Items()) {
    const Texture* texture = nullptr;
    if (item.texture != kWhiteTexture) {
      const auto found = textures_.find(item.texture);
      if (found == textures_.end()) {
        // An item without its texture is skipped and the rest of the list is still drawn; only the
        // first such id is kept for the error returned at the end.
        if (missing.empty()) missing = std::to_string(item.texture);
        continue;
      }
      texture = &found->second;
    }
    const GLuint handle = texture ? texture->handle : white_;
    if (handle != bound_) {
      // The gathered vertices belong to the old texture, so they are drawn before the binding
      // changes. Items using textures A, A, B, A make three draws; order is kept, since blending
      // depends on it.
      Flush();
      glBindTexture(GL_TEXTURE_2D, handle);
      bound_ = handle;
    }
    if (item.kind == DrawItemKind::Triangles) {
      for (const DrawVertex& v : list.Vertices(item)) {
        // Triangle uvs go through as they are, unlike the glyphs' texel coordinates below.
        vertices_.push_back({v.position.x, v.position.y, v.color.r, v.color.g, v.color.b, v.color.a,
                             v.uv.x, v.uv.y});
      }
      continue;
    }
    // Glyph corners come in texels and are divided by the texture's size: texel 64 of a 256 wide
    // atlas gives u = 0.25.
    const float tw = static_cast<float>(texture ? texture->width : 1);
    const float th = static_cast<float>(texture ? texture->height : 1);
    for (const GlyphQuad& g : list.Glyphs(item)) {
      const auto corners = g.Corners();
      const auto corner = [&](int i, float u, float v) {
        return Vertex{corners[i].x, corners[i].y, g.color.r, g.color.g,
                      g.color.b,    g.color.a,    u / tw,    v / th};
      };
      // Screen y is up and texel y is down: the quad's top edge takes the bitmap's top row.
      const Vertex bottomLeft = corner(0, g.texels.xMin(), g.texels.yMax());
      const Vertex bottomRight = corner(1, g.texels.xMax(), g.texels.yMax());
      const Vertex topRight = corner(2, g.texels.xMax(), g.texels.yMin());
      const Vertex topLeft = corner(3, g.texels.xMin(), g.texels.yMin());
      // WebGL has no quads, so each glyph becomes two triangles sharing the diagonal from top left
      // to bottom right, six vertices in all. Culling is off, so their winding does not matter.
      vertices_.insert(vertices_.end(),
                       {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft});
    }
  }
  // The last batch has no texture change after it to send it.
  Flush();
  if (!missing.empty()) return engine::Fail("texture " + missing + " was drawn but never set");
  return engine::Done{};
}

}  // namespace app
