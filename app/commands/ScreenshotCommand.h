#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameBoot.h"
#include "engine/core/Result.h"
#include "engine/math/Vector2Int.h"

namespace app {

struct ScreenshotRequest {
  BootOptions boot;    // the scene (empty: the first of the build list) and the folders
  std::string output;  // .png path
  engine::Vector2Int size{1280, 720};
  int frame = 1;        // frames run before the picture is taken (0: as booted, unloaded)
  int supersample = 2;  // drawn this many times larger and averaged down
  // A touch script (docs/simulate.md) played over the frames before the picture.
  std::filesystem::path touches;
  // A place of the content's places to draw the scene in instead of its own, by name or
  // by story number ("3": story 3's place); empty: its own.
  std::string place;
};

// `railbook screenshot` as the command line gives it; empty means not given.
struct ScreenshotArguments {
  std::vector<std::string> positional;  // [SCENE] OUT.png
  std::string scene;
  std::string contentDir;
  std::string dataDir;
  std::string size;
  std::string frame;
  std::string touches;
  std::string place;
};

// The request, or what is wrong with an argument.
engine::Result<ScreenshotRequest> ReadScreenshotArguments(const ScreenshotArguments& arguments);

// Boots the game headless on the scene, runs it for the frames asked and writes the frame
// as PNG, with SDL's software renderer: no display needed. An output that is the touch
// script or the data directory's preferences is refused.
engine::Status TakeScreenshot(const ScreenshotRequest& request);

// `railbook screenshot [SCENE] OUT.png --size WxH --frame N [--touches SCRIPT] [--place NAME]`: 0
// when written, 1 with a message otherwise.
int RunScreenshotCommand(const ScreenshotRequest& request);

}  // namespace app
