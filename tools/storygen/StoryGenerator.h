#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace storygen {

// A story stage written from its short description: the scene file on the shared story
// stage base (the prefab "StoryStageBase") and the animator controller whose state, named
// like the scene, plays the picture two seconds per line.
struct GeneratedStory {
  std::string scenePath;       // content path of the scene file
  std::string sceneText;       // the scene file
  std::string controllerPath;  // content path of the controller
  std::string controllerText;  // the controller
  std::string error;           // why the description cannot be made; the rest is empty then
};

// One entry of tools/storygen/stories.json (docs/content-format.md, "Story stages").
GeneratedStory Generate(const nlohmann::json& description);

}  // namespace storygen
