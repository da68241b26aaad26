#include "app/simulate/EventLog.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <type_traits>

namespace app {

EventLog::EventLog(LineWriter writer) : writer_(std::move(writer)) {}

EventLog EventLog::ToStdout() {
  return EventLog([](std::string_view line) { std::cout << line << '\n' << std::flush; });
}

engine::Result<EventLog> EventLog::ToFile(const std::filesystem::path& file) {
  auto out = std::make_shared<std::ofstream>(file, std::ios::binary | std::ios::trunc);
  if (!*out) return engine::Fail(file.string() + ": cannot write the event log there");
  return EventLog([out](std::string_view line) {
    *out << line << '\n';
    out->flush();
  });
}

void EventLog::Write(std::int64_t frame, std::string_view type, const Fields& fields) {
  Fields record = Fields::object();
  record["frame"] = frame;
  record["type"] = std::string(type);
  if (fields.is_object()) {
    for (const auto& [key, value] : fields.items()) {
      if (key != "frame" && key != "type") record[key] = value;
    }
  }
  // Invalid UTF-8 from a name must not stop the log: it is replaced, not thrown.
  writer_(record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  ++lines_;
}

void EventLog::Write(std::int64_t frame, std::string_view type,
                     const game::SimulationEvents::Fields& fields) {
  Fields object = Fields::object();
  for (const auto& field : fields) {
    std::visit(
        [&object, &field](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          // JSON has no NaN or infinity; such a number is written as null.
          if constexpr (std::is_same_v<V, double>) {
            object[field.key] = std::isfinite(v) ? Fields(v) : Fields(nullptr);
          } else {
            object[field.key] = v;
          }
        },
        field.value);
  }
  Write(frame, type, object);
}

}  // namespace app
