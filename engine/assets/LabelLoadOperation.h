#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetLoadOperation.h"

namespace engine {

// The load of every asset that carries a label: one asset operation each, in registry
// order, all finished in the same later frame.
class LabelLoadOperation {
 public:
  explicit LabelLoadOperation(std::string label) : label_(std::move(label)) {}

  const std::string& Label() const { return label_; }
  bool IsDone() const { return done_; }
  // True when the label is unknown or any of its assets failed to load.
  bool Failed() const { return failed_; }
  const std::vector<std::shared_ptr<AssetLoadOperation>>& Operations() const { return operations_; }

  // Used by the registry.
  std::vector<std::shared_ptr<AssetLoadOperation>>& MutableOperations() { return operations_; }
  void Finish(bool failed) {
    done_ = true;
    failed_ = failed;
  }
  std::int64_t RequestFrame() const { return requestFrame_; }
  void SetRequestFrame(std::int64_t frame) { requestFrame_ = frame; }

 private:
  std::string label_;
  bool done_ = false;
  bool failed_ = false;
  std::vector<std::shared_ptr<AssetLoadOperation>> operations_;
  std::int64_t requestFrame_ = 0;
};

}  // namespace engine
