/*
 * Turns an event into one line of JSON in the storage's log and tells the same event to the
 * simulation sink.
 */
#include "game/flow/Analytics.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "engine/storage/Storage.h"

namespace game {

engine::Status Analytics::CustomEvent(const std::string& name, const Fields& fields) {
  if (name.empty()) return engine::Fail("analytics event without a name");

  nlohmann::json values = nlohmann::json::object();
  SimulationEvents::Fields told{{"event", name}};
  for (const auto& field : fields) {
    // The visit keeps each value's own type, so numbers and flags are not quoted. A repeated key
    // keeps its last value.
    std::visit([&](const auto& v) { values[field.key] = v; }, field.value);
    told.push_back(field);
  }
  // Told before the append, so the sink hears of an event even if logging fails.
  SimulationEvents::Emit("analytics", told);

  const nlohmann::json line = {{"event", name}, {"fields", values}};
  // Invalid UTF-8 in a field must not stop the game: it is replaced, not thrown.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  if (auto appended = engine::Storage::Instance().AppendText(kFileName, text); !appended) {
    return engine::Fail("analytics event '" + name + "' not logged: " + appended.ErrorMessage());
  }
  return engine::Done{};
}

}  // namespace game
