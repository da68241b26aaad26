/*
 * Holds one spoken text with its speaker and fills it from scene JSON. The codec checks the
 * object's shape first, then passes each part to the codec of its own type.
 */
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldCodec.h"

namespace game {

// One text of a balloon's list: who says it and the text id.
struct SpeechData {
  engine::Ref<engine::Transform> speaker;
  std::string text;
};

}  // namespace game

namespace engine {

// {"speaker": {"ref": path}, "text": "TextId"}
template <>
struct FieldCodec<game::SpeechData> {
  static std::string Kind() { return "speech {\"speaker\": reference, \"text\": text id}"; }
  bool Read(const nlohmann::json& v, game::SpeechData& out, FieldContext& ctx) const {
    if (!v.is_object() || !v.contains("text")) {
      return ctx.Fail("expected a speech {\"speaker\": {\"ref\": path}, \"text\": text id}, got " +
                      field_detail::Describe(v));
    }
    // An unknown key is an error, because a misspelt "speaker" would otherwise look just like a
    // speech that names none.
    for (const auto& [key, value] : v.items()) {
      if (key != "speaker" && key != "text") {
        return ctx.Fail("unknown key '" + key + "' in a speech (known: speaker, text)");
      }
    }
    return FieldCodec<Ref<Transform>>{}.Read(v.value("speaker", nlohmann::json()), out.speaker,
                                             ctx) &&
           FieldCodec<std::string>{}.Read(v["text"], out.text, ctx);
  }
};

}  // namespace engine
