#pragma once

#include <string>

namespace app {

// `railbook replay info|export FILE`: exit code 0 on success, 1 with a message on a
// file that is not a readable recording.
int RunReplayCommand(const std::string& verb, const std::string& file);

}  // namespace app
