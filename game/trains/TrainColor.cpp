/*
 * Turns a car's object name into a colour index by handing its colour word to one provider shared
 * by the whole program.
 */
#include "game/trains/TrainColor.h"

#include <utility>

namespace game {

TrainColor::Provider& TrainColor::Current() {
  // Built on first use, so it exists even when another static object's initialiser installs a
  // provider.
  static Provider provider;
  return provider;
}

TrainColor::Provider TrainColor::SetProvider(Provider provider) {
  return std::exchange(Current(), std::move(provider));
}

bool TrainColor::HasProvider() { return static_cast<bool>(Current()); }

std::string_view TrainColor::ColorWord(std::string_view objectName) {
  return objectName.substr(0, objectName.find('_'));
}

std::optional<int> TrainColor::Lookup(std::string_view objectName) {
  const Provider& provider = Current();
  if (!provider) return std::nullopt;
  return provider(ColorWord(objectName));
}

}  // namespace game
