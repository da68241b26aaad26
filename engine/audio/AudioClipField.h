#pragma once

#include <memory>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/AudioClipAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldContext.h"

namespace engine {

// A clip field in a scene or prefab file: the address of an "audio" asset (or null),
// decoded when first played (its header is checked at once). Lists of clips ("Bgms": [...]) follow
// from the list codec.
template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
  static std::string Kind() { return "audio clip address"; }
  bool Read(const nlohmann::json& v, std::shared_ptr<const AudioClip>& out,
            FieldContext& ctx) const {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_string()) {
      return ctx.Fail("expected an audio clip address, got " + field_detail::Describe(v));
    }
    auto asset = ctx.LoadAsset<AudioClipAsset>(v.get<std::string>(), "audio clip");
    if (!asset) return false;
    // The real world's cache, also during a trial build in a scratch world.
    auto clip =
        ctx.Assets().GetWorld().Service<AudioClipCache>().LoadOnUse(*asset, ctx.Assets().Content());
    if (!clip) return ctx.Fail(clip.ErrorMessage());
    out = clip.Value();
    return true;
  }
};

}  // namespace engine
