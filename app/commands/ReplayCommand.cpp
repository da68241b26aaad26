#include "app/commands/ReplayCommand.h"

#include <iostream>

#include "engine/io/AtomicFile.h"
#include "game/input/ReplaySummary.h"

namespace app {

int RunReplayCommand(const std::string& verb, const std::string& file) {
  auto bytes = engine::ReadFileBytes(file, size_t{16} << 20);
  if (!bytes) {
    std::cerr << "railbook: " << file << ": " << bytes.ErrorMessage() << '\n';
    return 1;
  }
  auto recording = game::DecodeRecording(*bytes);
  if (!recording) {
    std::cerr << "railbook: " << file << ": " << recording.ErrorMessage() << '\n';
    return 1;
  }
  std::cout << (verb == "export" ? game::ExportRecordingJson(*recording)
                                 : game::DescribeRecording(*recording));
  return 0;
}

}  // namespace app
