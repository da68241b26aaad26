/*
 * Reads a recording file into memory, decodes it and prints it to standard output, as JSON for the
 * verb "export" and as a description for any other verb.
 */
#include "app/commands/ReplayCommand.h"

#include <iostream>

#include "app/commands/CommandArguments.h"
#include "engine/io/AtomicFile.h"
#include "game/input/ReplaySummary.h"

namespace app {

int RunReplayCommand(const std::string& verb, const std::string& file) {
  // The second argument comes to 16 * 1,048,576 = 16,777,216.
  auto bytes = engine::ReadFileBytes(file, size_t{16} << 20);
  if (!bytes) return FailCommand("replay", file + ": " + bytes.ErrorMessage());
  auto recording = game::DecodeRecording(*bytes);
  if (!recording) return FailCommand("replay", file + ": " + recording.ErrorMessage());
  std::cout << (verb == "export" ? game::ExportRecordingJson(*recording)
                                 : game::DescribeRecording(*recording));
  return FinishStdout("replay");
}

}  // namespace app
