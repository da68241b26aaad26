#pragma once

#include <string>
#include <vector>

#include "engine/platform/UrlOpener.h"

namespace engine {

// The desktop's way to open a link: the system's own opener ("xdg-open", "open" on
// macOS) started with the link as its one argument, never through a shell.
class SystemUrlOpener final : public UrlOpener::Backend {
 public:
  SystemUrlOpener();
  // A given program and the arguments put before the link (tests use one of their own).
  SystemUrlOpener(std::string program, std::vector<std::string> leadingArguments);

  Status Open(const std::string& url) override;

 private:
  std::string program_;
  std::vector<std::string> leadingArguments_;
};

}  // namespace engine
