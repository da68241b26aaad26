#include "game/flow/Analytics.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "engine/io/AppendFile.h"
#include "engine/io/DataDirectory.h"

namespace game {
namespace {

std::filesystem::path& DirectoryOverride() {
  static std::filesystem::path directory;
  return directory;
}

}  // namespace

void Analytics::SetDirectory(std::filesystem::path directory) {
  DirectoryOverride() = std::move(directory);
}

engine::Result<std::filesystem::path> Analytics::LogFilePath() {
  if (!DirectoryOverride().empty()) return DirectoryOverride() / kFileName;
  auto directory = engine::DataDirectory::Ensure();
  if (!directory) return engine::Fail(directory.ErrorMessage());
  return directory.Value() / kFileName;
}

engine::Status Analytics::CustomEvent(const std::string& name, const Fields& fields) {
  if (name.empty()) return engine::Fail("analytics event without a name");

  nlohmann::json values = nlohmann::json::object();
  SimulationEvents::Fields told{{"event", name}};
  for (const auto& field : fields) {
    std::visit([&](const auto& v) { values[field.key] = v; }, field.value);
    told.push_back(field);
  }
  SimulationEvents::Emit("analytics", told);

  auto path = LogFilePath();
  if (!path)
    return engine::Fail("analytics event '" + name + "' not logged: " + path.ErrorMessage());
  const nlohmann::json line = {{"event", name}, {"fields", values}};
  // Invalid UTF-8 in a field must not stop the game: it is replaced, not thrown.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (auto appended = engine::AppendToFile(path.Value(), std::span(bytes, text.size()));
      !appended) {
    return engine::Fail("analytics event '" + name + "' not logged: " + appended.ErrorMessage());
  }
  return engine::Done{};
}

}  // namespace game
