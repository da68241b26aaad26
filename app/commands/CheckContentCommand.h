#pragma once

#include <string>

namespace app {

// `railbook check-content` as the command line gives it; empty means not given.
struct CheckContentArguments {
  std::string contentDir;
  std::string frames;
};

// `railbook check-content [--content-dir DIR] [--frames N]`: checks the content (what
// game::AuditContent checks) and runs every scene of the build list headless for N
// frames (default 150), printing one line per problem, "FILE: what is wrong", then a
// "warning: ..." line per voice not recorded yet and a "note: ..." line per stage not
// made yet. 0 when there is no problem (warnings and notes do not count), else 1.
int RunCheckContentCommand(const CheckContentArguments& arguments);

}  // namespace app
