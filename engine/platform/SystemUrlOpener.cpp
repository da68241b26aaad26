#include "engine/platform/SystemUrlOpener.h"

#include "engine/platform/Process.h"

namespace engine {

#if defined(__APPLE__)
SystemUrlOpener::SystemUrlOpener() : program_("open") {}
#else
SystemUrlOpener::SystemUrlOpener() : program_("xdg-open") {}
#endif

SystemUrlOpener::SystemUrlOpener(std::string program, std::vector<std::string> leadingArguments)
    : program_(std::move(program)), leadingArguments_(std::move(leadingArguments)) {}

Status SystemUrlOpener::Open(const std::string& url) {
  // The opener is asked only for links UrlOpener let through; checked again here, since
  // this backend may be called directly.
  if (!UrlOpener::IsWebLink(url)) return Fail("not an http(s) link, not opened: '" + url + "'");
  std::vector<std::string> arguments = leadingArguments_;
  arguments.push_back(url);
  auto started = StartDetachedProcess(program_, arguments);
  if (!started) return Fail("link not opened: " + started.ErrorMessage());
  return Done{};
}

}  // namespace engine
