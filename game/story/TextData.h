#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "game/foundation/SingletonComponent.h"

namespace game {

// Every text the game shows the child, keyed by text id, in one language. Loads the
// table "TextData" once, on its first frame, through the resource loader; the parse
// runs off the frame loop and the finished table is stored on the main thread.
// Everything that asks for texts waits for IsSetuped() first.
class TextData : public SingletonComponent<TextData> {
 public:
  enum class Language : int { Japanese = 0, English = 1 };
  using Table = std::map<std::string, std::string>;

  static constexpr const char* kAssetId = "TextData";

  // True once the table has been stored. A table that cannot be read still becomes
  // ready, empty, after one error line, so that no scene waits for it forever.
  bool IsSetuped() const { return textData.has_value(); }

  // The text of `id` in the loaded language, ruby markup included. An id the table
  // lacks gives the id itself, logged the first time.
  std::string GetText(const std::string& id);

  Language GetLanguage() const { return language; }
  // Takes effect on the load, so set it before the first frame.
  void SetLanguage(Language value) { language = value; }

  // Why the table could not be read; empty when it could.
  const std::string& LoadError() const { return loadError_; }

  // The table file as stored: a JSON array of rows {"Name", "ja", "en"}, made an
  // object's "list" before parsing. Fails, naming the row, on a row that is not an
  // object, a missing, empty or repeated "Name", or a text that is not a string.
  static engine::Result<Table> BuildTable(std::string_view file, Language language);

  void Start() override;
  std::string TypeName() const override { return "TextData"; }

 private:
  void Store(engine::Result<Table> built);

  std::optional<Table> textData;
  Language language = Language::Japanese;
  std::string loadError_;
  std::set<std::string> missingLogged_;
};

}  // namespace game
