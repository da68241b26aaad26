#include "engine/assets/AssetLoadOperation.h"

namespace engine {

void AssetLoadOperation::AddCompletion(Completion completion) {
  if (!completion) return;
  if (done_) {
    if (asset_) completion(asset_);
    return;
  }
  completions_.push_back(std::move(completion));
}

void AssetLoadOperation::Succeed(std::shared_ptr<const Asset> asset) {
  if (done_) return;
  done_ = true;
  asset_ = std::move(asset);
  // Handlers may add handlers (which then run at once); walk a moved-out list.
  auto completions = std::move(completions_);
  completions_.clear();
  for (auto& completion : completions) completion(asset_);
}

void AssetLoadOperation::Fail(std::string error) {
  if (done_) return;
  done_ = true;
  error_ = std::move(error);
  completions_.clear();
}

}  // namespace engine
