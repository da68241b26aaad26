/*
 * Lets a link through to the backend only after a check of its scheme, host start and characters.
 */
#include "engine/platform/UrlOpener.h"

#include <cctype>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefix must be given in lower case. The cast matters
    // because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

UrlOpener::UrlOpener(World& /*world*/) {}
UrlOpener::~UrlOpener() = default;

bool UrlOpener::IsWebLink(std::string_view url) {
  std::size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  // A host must follow; "http:///etc/passwd" names none.
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    // Refuses control characters, space, DEL and all bytes above ASCII.
    if (byte <= 0x20 || byte >= 0x7f) return false;
  }
  return true;
}

Status UrlOpener::Open(const std::string& url) {
  if (!IsWebLink(url)) return Fail("not an http(s) link, not opened: '" + url + "'");
  // Having no backend counts as success, but a bad link has already failed above.
  if (!backend_) {
    Log::Info("link not opened (no browser here): " + url);
    return Done{};
  }
  return backend_->Open(url);
}

}  // namespace engine
