/*
 * Settles a load or unload one time and hands the outcome to its completion handlers.
 */
#include "engine/scene/SceneLoadOperation.h"

namespace engine {

void SceneLoadOperation::AddCompletion(Completion completion) {
  if (!completion) return;
  if (done_) {
    completion(*this);
    return;
  }
  completions_.push_back(std::move(completion));
}

void SceneLoadOperation::Complete(std::string error) {
  if (done_) return;
  done_ = true;
  progress_ = 1.0f;
  error_ = std::move(error);
  // The handlers move to a local, so the loop reads no member and their captures are released on
  // return.
  auto completions = std::move(completions_);
  completions_.clear();
  for (auto& completion : completions) completion(*this);
}

}  // namespace engine
