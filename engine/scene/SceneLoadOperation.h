#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/LoadSceneMode.h"

namespace engine {

// A scene load (or unload) under way. It finishes in the scene loading stage of a later
// frame, never in the frame it was asked for. A load whose activation is held reads
// its file, reports progress 0.9 and waits until activation is allowed; the scene is
// known to the scene manager meanwhile, but not loaded. Completion handlers run when it
// is done, successful or not (check HasError()). A request refused outright (no such
// scene) has its error from the moment it is made, so a caller can tell at once; it is
// still done only in a later frame.
class SceneLoadOperation {
 public:
  using Completion = std::function<void(SceneLoadOperation&)>;
  enum class Kind { Load, Unload };

  SceneLoadOperation(Kind kind, std::string sceneName, LoadSceneMode mode)
      : kind_(kind), sceneName_(std::move(sceneName)), mode_(mode) {}

  Kind GetKind() const { return kind_; }
  const std::string& SceneName() const { return sceneName_; }
  LoadSceneMode Mode() const { return mode_; }

  bool AllowSceneActivation() const { return allowSceneActivation_; }
  void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }

  // 0 until the file is read, 0.9 while activation waits, 1 when done.
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool HasError() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  // Runs at once when already done.
  void AddCompletion(Completion completion);

  // Used by the scene manager.
  void SetProgress(float progress) { progress_ = progress; }
  void Complete(std::string error = {});
  void Refuse(std::string error) { error_ = std::move(error); }
  std::int64_t RequestFrame() const { return requestFrame_; }
  void SetRequestFrame(std::int64_t frame) { requestFrame_ = frame; }

 private:
  Kind kind_;
  std::string sceneName_;
  LoadSceneMode mode_;
  bool allowSceneActivation_ = true;
  float progress_ = 0.0f;
  bool done_ = false;
  std::string error_;
  std::vector<Completion> completions_;
  std::int64_t requestFrame_ = 0;
};

}  // namespace engine
