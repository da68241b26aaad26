#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {
class ContentLocator;
}

namespace game {

// Where the grown-ups' review button leads: the app's identifier in its store and the
// form of the store's page link, "{storeId}" standing for the identifier. Content, read
// from settings/store.json:
//   {"storeId": "io.railbook.game",
//    "reviewLink": "https://play.google.com/store/apps/details?id={storeId}"}
struct StoreSettings {
  static constexpr const char* kPath = "settings/store.json";
  static constexpr const char* kPlaceholder = "{storeId}";

  std::string storeId;
  std::string reviewLink;

  // The page link with the identifier put in.
  std::string ReviewUrl() const;

  // Fails, naming the file and the member, on a missing or empty member, an identifier
  // with anything but letters, digits, '.', '_' and '-', a link form without
  // "{storeId}", or a link that is not http(s).
  static engine::Result<StoreSettings> Parse(std::string_view text, std::string_view path);
  static engine::Result<StoreSettings> Load(const engine::ContentLocator& content);
};

}  // namespace game
