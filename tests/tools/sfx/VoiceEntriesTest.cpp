// Rerunning the synthesiser registers a new narrated line's voice in assets.json without
// disturbing the rest of the shared file.
#include "VoiceEntries.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace sfx {
namespace {

// The one voice stands in the middle, between another sound and a prefab, so that "after the last
// voice" and "at the end of the array" are different places.
const char* const kManifest = R"({
  "assets": [
    {"address": "SoundTouch", "type": "audio", "path": "sound/SoundTouch.wav", "labels": ["Se"]},
    {"address": "Prologue000", "type": "audio", "path": "sound/Prologue000.wav", "labels": ["Voice"]},
    {"address": "CarBase", "type": "prefab", "path": "Prefabs/Cars/CarBase.prefab.json"}
  ]
}
)";

// The whole text is compared, so indentation, key order and every untouched line count. Both new
// lines end in a comma because CarBase still follows them.
TEST(VoiceEntriesTest, NewVoicesGoInOneLineEachAfterTheLastVoice) {
  auto updated = WithVoiceEntries(kManifest, {"Story000101", "Story000102"});
  ASSERT_TRUE(updated.Ok()) << updated.ErrorMessage();
  const std::string expected = R"({
  "assets": [
    {"address": "SoundTouch", "type": "audio", "path": "sound/SoundTouch.wav", "labels": ["Se"]},
    {"address": "Prologue000", "type": "audio", "path": "sound/Prologue000.wav", "labels": ["Voice"]},
    {"address": "Story000101", "type": "audio", "path": "sound/Story000101.wav", "labels": ["Voice"]},
    {"address": "Story000102", "type": "audio", "path": "sound/Story000102.wav", "labels": ["Voice"]},
    {"address": "CarBase", "type": "prefab", "path": "Prefabs/Cars/CarBase.prefab.json"}
  ]
}
)";
  EXPECT_EQ(*updated, expected);
}

// Entry A closes the array and has no comma. It must gain one, and B must go without, or the
// result is no longer valid JSON.
TEST(VoiceEntriesTest, AfterTheArraysLastEntryTheCommaGoesBeforeTheNewOnes) {
  const std::string manifest =
      "{\"assets\": [\n  {\"address\": \"A\", \"type\": \"audio\", \"path\": \"sound/A.wav\", "
      "\"labels\": [\"Voice\"]}\n]}\n";
  auto updated = WithVoiceEntries(manifest, {"B"});
  ASSERT_TRUE(updated.Ok()) << updated.ErrorMessage();
  // Passing false turns off exceptions: bad JSON comes back as a discarded value, and the failure
  // can print the text that was produced.
  const auto parsed = nlohmann::json::parse(*updated, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << *updated;
  ASSERT_EQ(parsed.at("assets").size(), 2u);
  EXPECT_EQ(parsed.at("assets")[1].at("path"), "sound/B.wav");
}

TEST(VoiceEntriesTest, NothingToAddLeavesTheFileAsItIs) {
  auto updated = WithVoiceEntries(kManifest, {});
  ASSERT_TRUE(updated.Ok());
  EXPECT_EQ(*updated, kManifest);
}

// A new entry is placed after an existing voice. An empty array offers no such place, so the call
// fails and names the id it could not add.
TEST(VoiceEntriesTest, AManifestWithoutVoicesIsAnErrorNamingTheLine) {
  auto updated = WithVoiceEntries("{\"assets\": []}", {"Story000101"});
  ASSERT_FALSE(updated.Ok());
  EXPECT_NE(updated.ErrorMessage().find("Story000101"), std::string::npos);
}

}  // namespace
}  // namespace sfx
