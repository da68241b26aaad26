/*
 * Lists font paths in order of preference and picks the first that is a regular file, or fails
 * with every path it tried.
 */
#include "app/render/FontLocator.h"

#include <cstdlib>
#include <filesystem>

namespace app {

std::vector<std::string> JapaneseFontCandidates() {
  std::vector<std::string> candidates;
  // A variable that is set but empty counts as unset.
  if (const char* chosen = std::getenv("RAILBOOK_FONT"); chosen && *chosen) {
    candidates.emplace_back(chosen);
  }
  candidates.emplace_back("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
  candidates.emplace_back("/usr/share/fonts/truetype/fonts-japanese-gothic.ttf");
  candidates.emplace_back("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf");
  return candidates;
}

engine::Result<std::string> FindJapaneseFont() {
  std::string tried;
  for (const std::string& path : JapaneseFontCandidates()) {
    std::error_code error;
    // With an error_code, a path that cannot be examined counts as absent instead of throwing.
    if (std::filesystem::is_regular_file(path, error)) return path;
    tried += (tried.empty() ? "" : ", ") + path;
  }
  return engine::Fail("no Japanese font found (looked for " + tried +
                      "); install fonts-ipafont-gothic or set RAILBOOK_FONT");
}

}  // namespace app
