/*
 * Loads the text table and answers lookups from it. Start asks the resource loader for the asset,
 * the loader's callback hands the parse to background work, and Store keeps the result. BuildTable
 * is static and touches no member, so it can run off the main thread.
 */
#include "game/story/TextData.h"

#include <memory>
#include <utility>

#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/routine/BackgroundWork.h"
#include "engine/scene/SceneFile.h"
#include "game/audio/ResourceLoader.h"

namespace game {
namespace {

constexpr std::string_view kWrapFront = "{ \"list\": ";
constexpr std::string_view kWrapBack = "}";

// A value outside the enum falls past the switch to null, which BuildTable turns into a failure.
const char* ColumnOf(TextData::Language language) {
  switch (language) {
    case TextData::Language::Japanese:
      return "ja";
    case TextData::Language::English:
      return "en";
  }
  return nullptr;
}

// Counts rows from 1, so index 0 reads as "row 1". It is called before the row has been checked,
// hence its own tests of the type and the name.
std::string RowName(std::size_t index, const nlohmann::json& row) {
  std::string name = "row " + std::to_string(index + 1);
  if (row.is_object() && row.contains("Name") && row["Name"].is_string()) {
    name += " (\"" + row["Name"].get<std::string>() + "\")";
  }
  return name;
}

}  // namespace

engine::Result<TextData::Table> TextData::BuildTable(std::string_view file, Language language) {
  const char* column = ColumnOf(language);
  if (!column) {
    return engine::Fail("TextData: no column for language " +
                        std::to_string(static_cast<int>(language)));
  }
  std::string wrapped;
  wrapped.reserve(kWrapFront.size() + file.size() + kWrapBack.size());
  wrapped.append(kWrapFront).append(file).append(kWrapBack);
  auto parsed = engine::SceneFile::ParseJson(wrapped, kAssetId);
  if (!parsed) return engine::Fail(parsed.ErrorMessage());
  const nlohmann::json& list = parsed.Value()["list"];
  if (!list.is_array()) return engine::Fail("TextData: the table is not a JSON array of rows");

  Table table;
  // Keeps the zero-based index of each name's first row, so that a repeat can be reported with the
  // row it collides with.
  std::map<std::string, std::size_t> firstRow;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& row = list[i];
    const std::string where = "TextData: " + RowName(i, row);
    if (!row.is_object()) return engine::Fail(where + " is not an object");
    if (!row.contains("Name")) return engine::Fail(where + " has no \"Name\"");
    if (!row["Name"].is_string()) return engine::Fail(where + ": \"Name\" is not a string");
    const std::string name = row["Name"].get<std::string>();
    if (name.empty()) return engine::Fail(where + " has an empty \"Name\"");
    // Both languages are checked whichever one is loaded, so a bad text fails the table in either
    // language.
    for (const char* text : {"ja", "en"}) {
      if (row.contains(text) && !row[text].is_string()) {
        return engine::Fail(where + ": \"" + text + "\" is not a string");
      }
    }
    if (const auto seen = firstRow.find(name); seen != firstRow.end()) {
      return engine::Fail(where + " repeats the \"Name\" of row " +
                          std::to_string(seen->second + 1));
    }
    firstRow.emplace(name, i);
    // A row without the chosen column is kept with an empty text, so GetText returns an empty
    // string for it, not the id, and logs nothing.
    table.emplace(name, row.value(column, std::string()));
  }
  return table;
}

void TextData::Start() {
  engine::Ref<TextData> self(*this);
  ResourceLoader::Get()->GetAsset<engine::TextAsset>(
      kAssetId, [self](std::shared_ptr<const engine::TextAsset> asset) {
        TextData* live = self.Get();
        if (!live) return;
        const Language language = live->language;
        // The job holds the asset and a copy of the language. It reads nothing from the component
        // while the main thread runs, and the text stays alive for the view BuildTable takes.
        live->GetWorld().Service<engine::BackgroundWork>().Run<engine::Result<Table>>(
            [asset, language] { return BuildTable(asset->Text(), language); },
            [self](engine::Result<Table> built) {
              if (TextData* owner = self.Get()) owner->Store(std::move(built));
            });
      });
}

void TextData::Store(engine::Result<Table> built) {
  if (built) {
    textData = std::move(built.Value());
    return;
  }
  loadError_ = built.ErrorMessage();
  engine::Log::Error(loadError_);
  textData = Table{};
}

std::string TextData::GetText(const std::string& id) {
  if (textData) {
    if (const auto found = textData->find(id); found != textData->end()) return found->second;
  }
  // The insert succeeds once per id. An id first asked for before the table loaded has used up its
  // warning, so it stays silent if the loaded table lacks it too.
  if (missingLogged_.insert(id).second) {
    engine::Log::Warning("TextData: no text \"" + id + "\"" +
                         (textData ? "" : " (the table has not loaded yet)"));
  }
  return id;
}

}  // namespace game
