/*
 * Writes each timeout it is given as one log line, naming the two special values and showing
 * others as seconds.
 */
#include "engine/platform/ScreenSleep.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace engine {

void LoggedScreenSleep::Apply(int timeout) {
  if (timeout == Screen::NeverSleep) {
    Log::Info("Screen sleep: kept awake");
  } else if (timeout == Screen::SystemSetting) {
    Log::Info("Screen sleep: the device's own setting");
  } else {
    Log::Info("Screen sleep: after " + std::to_string(timeout) + " s");
  }
}

}  // namespace engine
