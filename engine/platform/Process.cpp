#include "engine/platform/Process.h"

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace engine {

long CurrentProcessId() { return static_cast<long>(::getpid()); }

bool IsProcessAlive(long pid) {
  // 0 and negative ids would address process groups.
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  if (pid == CurrentProcessId()) return true;
  // Signal 0 only asks; EPERM means the process is there but not ours.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace engine
