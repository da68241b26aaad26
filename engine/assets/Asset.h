#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetEntry.h"

namespace engine {

// A loaded addressable asset. Assets are immutable once loaded and shared by everyone
// who asked for them (std::shared_ptr<const T>); the registry keeps them until the
// world ends.
class Asset {
 public:
  explicit Asset(AssetEntry entry) : entry_(std::move(entry)) {}
  virtual ~Asset() = default;
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;

  const std::string& Address() const { return entry_.address; }
  const std::string& Name() const { return entry_.name; }
  const std::string& Path() const { return entry_.path; }
  const std::string& TypeName() const { return entry_.type; }
  const std::vector<std::string>& Labels() const { return entry_.labels; }
  const AssetEntry& Entry() const { return entry_; }

 private:
  AssetEntry entry_;
};

}  // namespace engine
