#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game {

// What the game tells a headless run about its play (couplings, car states, junctions,
// the clear, hearts, effects, analytics), for `railbook simulate`'s event log. Without a
// sink installed, which is always the case outside simulate, Emit does nothing.
//
//   SimulationEvents::Emit("couple", {{"car", name()}, {"with", other.name()}});
class SimulationEvents {
 public:
  using Value = std::variant<std::string, std::int64_t, double, bool>;

  // One key and its value; built from text, a whole number, a number or a flag.
  struct Field {
    Field(std::string k, std::string_view v) : key(std::move(k)), value(std::string(v)) {}
    Field(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
    Field(std::string k, const std::string& v) : key(std::move(k)), value(v) {}
    Field(std::string k, bool v) : key(std::move(k)), value(v) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) Field(std::string k, I v)
        : key(std::move(k)), value(static_cast<std::int64_t>(v)) {}
    template <std::floating_point F>
    Field(std::string k, F v) : key(std::move(k)), value(static_cast<double>(v)) {}

    std::string key;
    Value value;
  };
  using Fields = std::vector<Field>;
  using Sink = std::function<void(std::string_view type, const Fields& fields)>;

  // Installs the sink (empty to remove it) and hands back the previous one.
  static Sink SetSink(Sink sink);
  // True while a sink is installed: callers may skip building costly fields otherwise.
  static bool Active();
  static void Emit(std::string_view type, const Fields& fields = {});
};

}  // namespace game
