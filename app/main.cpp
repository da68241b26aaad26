#include <csignal>
#include <string>
#include <vector>

#include "app/commands/CommandLine.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that goes away is a write error the verbs report, not a silent end.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  return app::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
