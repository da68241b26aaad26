/*
 * Turns controller text into a shared read-only controller: Load reads the file through the
 * ContentLocator and hands its text to Parse, which parses the JSON and lets an
 * AnimatorControllerReader build the result. A failure at any stage returns as a message.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/AnimatorControllerReader.h"
#include "engine/assets/ContentLocator.h"
#include "engine/scene/SceneFile.h"

namespace engine {

Result<std::shared_ptr<const AnimatorController>> AnimatorController::Parse(
    std::string_view text, const std::string& file) {
  auto json = SceneFile::ParseJson(text, file);
  if (!json) return Fail(json.ErrorMessage());
  return AnimatorControllerReader(file).Read(json.Value());
}

Result<std::shared_ptr<const AnimatorController>> AnimatorController::Load(
    const ContentLocator& content, const std::string& path) {
  auto text = content.ReadText(path);
  // The path is put in front here; later stages receive it as the file name.
  if (!text) return Fail(path + ": " + text.ErrorMessage());
  return Parse(text.Value(), path);
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
