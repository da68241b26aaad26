/*
 * Reads the store settings and builds the review link from them. Load fetches the text, Parse
 * accepts it only when every check passes, and ReviewUrl puts the identifier into the link. Each
 * failure names the file and the member at fault, so the caller can log it as it is.
 */
#include "game/flow/StoreSettings.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ContentLocator.h"
#include "engine/platform/UrlOpener.h"

namespace game {
namespace {

bool IsIdentifierCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

std::string StoreSettings::ReviewUrl() const {
  std::string url = reviewLink;
  const std::string placeholder = kPlaceholder;
  // The search resumes behind the inserted identifier: with a 3-character one put in at 10, it
  // goes on at 13. An identifier that contained the placeholder would otherwise be replaced
  // without end.
  for (std::size_t at = url.find(placeholder); at != std::string::npos;
       at = url.find(placeholder, at + storeId.size())) {
    url.replace(at, placeholder.size(), storeId);
  }
  return url;
}

engine::Result<StoreSettings> StoreSettings::Parse(std::string_view text, std::string_view path) {
  const std::string where(path);
  // The false turns exceptions off: broken text gives a discarded value, which the next line
  // reports as a failure.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return engine::Fail(where + ": not a JSON object");
  StoreSettings settings;
  for (const auto& [key, member] :
       {std::pair{"storeId", &settings.storeId}, std::pair{"reviewLink", &settings.reviewLink}}) {
    // Absent, not a string and empty are treated alike; is_string comes before get, which would
    // throw on another type.
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string() || found->get<std::string>().empty()) {
      return engine::Fail(where + ": \"" + key + "\" must be a text that is not empty");
    }
    *member = found->get<std::string>();
  }
  // A misspelt extra member is an error and not silently ignored.
  for (const auto& [key, value] : json.items()) {
    if (key != "storeId" && key != "reviewLink")
      return engine::Fail(where + ": unknown member \"" + key + "\"");
  }
  // The identifier goes into the link unescaped, so characters such as '/', '?' or a space are
  // refused here.
  for (const char c : settings.storeId) {
    if (!IsIdentifierCharacter(c)) {
      return engine::Fail(where + ": \"storeId\" '" + settings.storeId +
                          "' may hold only letters, digits, '.', '_' and '-'");
    }
  }
  if (settings.reviewLink.find(kPlaceholder) == std::string::npos) {
    return engine::Fail(where + ": \"reviewLink\" has no " + kPlaceholder + " for the identifier");
  }
  // Tests the filled-in link, the one that will be opened, and not the template with its
  // placeholder.
  if (!engine::UrlOpener::IsWebLink(settings.ReviewUrl())) {
    return engine::Fail(where + ": \"reviewLink\" '" + settings.reviewLink +
                        "' is not an http(s) link");
  }
  return settings;
}

engine::Result<StoreSettings> StoreSettings::Load(const engine::ContentLocator& content) {
  auto text = content.ReadText(kPath);
  if (!text) return engine::Fail(std::string(kPath) + ": " + text.ErrorMessage());
  return Parse(text.Value(), kPath);
}

}  // namespace game
