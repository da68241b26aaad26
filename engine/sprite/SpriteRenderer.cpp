/*
 * Reads a sprite renderer's fields from scene JSON and computes the box it covers. Describe ties
 * the scene keys to members, sending the two object-valued ones through ReadSprite and
 * ReadMaterial. Both readers check the value strictly and report the first problem through the
 * field context. LocalBounds applies the flips to the sprite's own box, and WorldBounds carries
 * that through the transform.
 */
#include "engine/sprite/SpriteRenderer.h"

#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/TextureAsset.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldCodec.h"

namespace engine {
namespace {

using nlohmann::json;

// The keys of an object value must all be known, so a misspelt key is caught.
bool CheckKeys(const json& value, std::initializer_list<std::string_view> known,
               FieldContext& ctx) {
  for (const auto& [key, item] : value.items()) {
    bool found = false;
    std::string list;
    for (std::string_view k : known) {
      found = found || key == k;
      // The list of known keys is put together alongside the search, ready for the message if the
      // key is not found.
      list += (list.empty() ? "" : ", ") + std::string(k);
    }
    if (!found) return ctx.Fail("unknown key \"" + key + "\" (known: " + list + ")");
  }
  return true;
}

// The size is compared before any element is touched, so the caller's buffer of count floats
// cannot be overrun. On failure nothing has been written to out.
bool ReadFloats(const json& value, const char* key, const char* shape, float* out, size_t count,
                FieldContext& ctx) {
  bool ok = value.is_array() && value.size() == count;
  for (size_t i = 0; ok && i < count; ++i) ok = value[i].is_number();
  if (!ok) {
    return ctx.Fail(std::string("\"") + key + "\" must be " + shape + ", got " +
                    field_detail::Describe(value));
  }
  for (size_t i = 0; i < count; ++i) out[i] = value[i].get<float>();
  return true;
}

// Fills a local sprite and assigns it at the end, so a failure leaves the renderer's sprite as it
// was. Null clears the sprite; "rect" is the one required key, and the others fall back to the
// defaults in Sprite.
bool ReadSprite(SpriteRenderer& renderer, const json& value, FieldContext& ctx) {
  if (value.is_null()) {
    renderer.sprite.reset();
    return true;
  }
  if (!value.is_object()) {
    return ctx.Fail(
        "expected null or a sprite {\"texture\", \"rect\", \"pivot\", "
        "\"pixelsPerUnit\"}, got " +
        field_detail::Describe(value));
  }
  if (!CheckKeys(value, {"texture", "rect", "pivot", "pixelsPerUnit"}, ctx)) return false;
  Sprite sprite;
  if (auto it = value.find("texture"); it != value.end() && !it->is_null()) {
    if (!it->is_string()) {
      return ctx.Fail("\"texture\" must be a texture asset address or null, got " +
                      field_detail::Describe(*it));
    }
    // Loaded now only so that a wrong address fails with the scene, not at drawing time.
    if (!ctx.LoadAsset<TextureAsset>(it->get<std::string>(), "texture")) return false;
    sprite.texture = it->get<std::string>();
  }
  const auto rect = value.find("rect");
  if (rect == value.end()) {
    return ctx.Fail("a sprite needs \"rect\": [x, y, width, height] in texture pixels");
  }
  float r[4];
  if (!ReadFloats(*rect, "rect", "[x, y, width, height]", r, 4, ctx)) return false;
  if (!(r[2] > 0.0f && r[3] > 0.0f)) {
    return ctx.Fail("\"rect\" needs a positive width and height, got " + rect->dump());
  }
  sprite.rect = Rect{r[0], r[1], r[2], r[3]};
  if (auto it = value.find("pivot"); it != value.end()) {
    float p[2];
    if (!ReadFloats(*it, "pivot", "[x, y]", p, 2, ctx)) return false;
    sprite.pivot = {p[0], p[1]};
  }
  if (auto it = value.find("pixelsPerUnit"); it != value.end()) {
    // Zero is refused here because Sprite::Size() divides by this value and would report an empty
    // size.
    if (!it->is_number() || !(it->get<float>() > 0.0f)) {
      return ctx.Fail("\"pixelsPerUnit\" must be a positive number, got " +
                      field_detail::Describe(*it));
    }
    sprite.pixelsPerUnit = it->get<float>();
  }
  renderer.sprite = std::move(sprite);
  return true;
}

// Replaces the whole material instead of merging: a key left out goes back to its default, and
// float parameters set before do not survive.
bool ReadMaterial(SpriteRenderer& renderer, const json& value, FieldContext& ctx) {
  if (!value.is_object()) {
    return ctx.Fail("expected a material {\"shader\", \"floats\"}, got " +
                    field_detail::Describe(value));
  }
  if (!CheckKeys(value, {"shader", "floats"}, ctx)) return false;
  Material material;
  if (auto it = value.find("shader"); it != value.end()) {
    if (!it->is_string()) {
      return ctx.Fail("\"shader\" must be a string, got " + field_detail::Describe(*it));
    }
    material.shader = it->get<std::string>();
  }
  if (auto it = value.find("floats"); it != value.end()) {
    if (!it->is_object()) {
      return ctx.Fail("\"floats\" must map parameter names to numbers, got " +
                      field_detail::Describe(*it));
    }
    for (const auto& [name, number] : it->items()) {
      if (!number.is_number()) {
        return ctx.Fail("material float \"" + name + "\" must be a number, got " +
                        field_detail::Describe(number));
      }
      material.SetFloat(name, number.get<float>());
    }
  }
  renderer.material = std::move(material);
  return true;
}

}  // namespace

void SpriteRenderer::Describe(ComponentType<SpriteRenderer>& type) {
  type.Custom("sprite", "sprite {\"texture\", \"rect\", \"pivot\", \"pixelsPerUnit\"} or null",
              ReadSprite)
      .Field("color", &SpriteRenderer::color)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Custom("material", "material {\"shader\", \"floats\": {name: number}}", ReadMaterial);
}

Bounds SpriteRenderer::LocalBounds() const {
  if (!sprite) return Bounds{};
  Bounds bounds = sprite->GetBounds();
  // A flip mirrors the picture about its pivot, so the centre changes sign and the size stays. A
  // centre at x 0.3 moves to -0.3.
  if (flipX) bounds.center.x = -bounds.center.x;
  if (flipY) bounds.center.y = -bounds.center.y;
  return bounds;
}

// All eight corners are transformed, since a rotation can make any of them the outermost. For a
// centred 2 by 1 sprite turned 45 degrees, the min and max corners alone would give a width of
// about 0.71 instead of 2.12.
Bounds SpriteRenderer::WorldBounds() const {
  const Bounds local = LocalBounds();
  const Matrix4x4 toWorld = GetTransform().LocalToWorldMatrix();
  const Vector3 lo = local.Min();
  const Vector3 hi = local.Max();
  // Starts as a point at corner 0, so the world origin is not drawn into the box.
  Bounds world{toWorld.MultiplyPoint3x4(lo), Vector3::Zero()};
  for (int corner = 1; corner < 8; ++corner) {
    // Each bit of the corner number picks low or high on one axis: corner 5 has bits 1 and 4 set,
    // so it takes hi.x, lo.y and hi.z.
    const Vector3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
    world.Encapsulate(toWorld.MultiplyPoint3x4(p));
  }
  return world;
}

}  // namespace engine
