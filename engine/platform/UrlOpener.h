#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/World.h"

namespace engine {

// Opens a web page outside the game (the store page of the app). Only http and https
// links are ever passed on: a link to a file, a program or another scheme is refused
// before any backend sees it. Without a backend set (headless runs) a link is only
// logged; the desktop sets SystemUrlOpener.
class UrlOpener final : public WorldService {
 public:
  // Where an accepted link goes.
  class Backend {
   public:
    virtual ~Backend() = default;
    virtual Status Open(const std::string& url) = 0;
  };

  explicit UrlOpener(World& world);
  ~UrlOpener() override;

  static UrlOpener& Get() { return World::Current().Service<UrlOpener>(); }

  // "http://" or "https://" (either case) and a host, in printable ASCII without spaces.
  static bool IsWebLink(std::string_view url);

  // Refuses a link that is not a web link; otherwise hands it to the backend.
  Status Open(const std::string& url);

  // Null: back to logging only.
  void SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }
  bool HasBackend() const { return backend_ != nullptr; }

 private:
  std::unique_ptr<Backend> backend_;
};

}  // namespace engine
