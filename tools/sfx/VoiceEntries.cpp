/*
 * Adds voice entries to a manifest by editing its text, so everything around the insertion keeps
 * its layout.
 */
#include "VoiceEntries.h"

namespace sfx {

std::string AudioEntry(const std::string& id, const std::string& label) {
  return "{\"address\": \"" + id + "\", \"type\": \"audio\", \"path\": \"sound/" + id +
         ".wav\", \"labels\": [\"" + label + "\"]}";
}

engine::Result<std::string> WithVoiceEntries(std::string manifest,
                                             const std::vector<std::string>& ids) {
  if (ids.empty()) return manifest;
  // Must match the end of what AudioEntry writes for the label "Voice", spaces included.
  const std::string marker = "\"labels\": [\"Voice\"]}";
  const std::size_t last = manifest.rfind(marker);
  if (last == std::string::npos) {
    return engine::Fail("assets.json: no voice entry to add " + ids.front() + " after");
  }
  const std::size_t lineStart = manifest.rfind('\n', last) + 1;  // npos + 1 is 0
  const std::string indent =
      manifest.substr(lineStart, manifest.find_first_not_of(" \t", lineStart) - lineStart);
  std::size_t at = last + marker.size();
  // With a comma after the last voice entry, new ones go behind it and each brings its own
  // trailing comma. Without one, each starts with a comma, so the list still ends without any.
  const bool commaFollows = at < manifest.size() && manifest[at] == ',';
  if (commaFollows) ++at;
  std::string added;
  for (const std::string& id : ids) {
    const std::string entry = AudioEntry(id, "Voice");
    added += commaFollows ? "\n" + indent + entry + "," : ",\n" + indent + entry;
  }
  manifest.insert(at, added);
  return manifest;
}

}  // namespace sfx
