#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// The load of one asset by address, finished by the asset registry in the scene
// loading stage of a later frame. Completion handlers run only when the load
// succeeded: a failed load never calls back (its reason is logged and kept here).
class AssetLoadOperation {
 public:
  using Completion = std::function<void(const std::shared_ptr<const Asset>&)>;

  explicit AssetLoadOperation(std::string address) : address_(std::move(address)) {}

  const std::string& Address() const { return address_; }
  bool IsDone() const { return done_; }
  bool Failed() const { return done_ && !asset_; }
  const std::string& ErrorMessage() const { return error_; }
  const std::shared_ptr<const Asset>& GetAsset() const { return asset_; }

  template <class A>
  std::shared_ptr<const A> As() const {
    return std::dynamic_pointer_cast<const A>(asset_);
  }

  // Runs at once when the load has already succeeded; never when it failed.
  void AddCompletion(Completion completion);

  // Used by the registry.
  void Succeed(std::shared_ptr<const Asset> asset);
  void Fail(std::string error);
  std::int64_t RequestFrame() const { return requestFrame_; }
  void SetRequestFrame(std::int64_t frame) { requestFrame_ = frame; }

 private:
  std::string address_;
  bool done_ = false;
  std::shared_ptr<const Asset> asset_;
  std::string error_;
  std::vector<Completion> completions_;
  std::int64_t requestFrame_ = 0;
};

}  // namespace engine
