#include "app/platform/sdl/SdlScreenSleep.h"

#include <SDL.h>

#include "engine/platform/Screen.h"

namespace app {

void SdlScreenSleep::Apply(int timeout) {
  // A desktop has no timeout of the game's own: anything but "awake" is its own setting.
  if (timeout == engine::Screen::NeverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

}  // namespace app
