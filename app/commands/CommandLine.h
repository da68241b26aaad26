#pragma once

#include <string>
#include <vector>

namespace app {

// The `railbook` command line, without the program's name: reads it, runs the verb (or
// the window) and gives the exit code. A bad argument is exit code 1 and one line on
// stderr, "railbook VERB: ..." ("railbook: ..." for the window). Options given before
// the verb are the verb's when it has them (given once), and refused when it has not.
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace app
