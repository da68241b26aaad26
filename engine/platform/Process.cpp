#include "engine/platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

extern char** environ;

namespace engine {
namespace {

bool IsExecutableFile(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// The file the program name stands for, as a shell would find it, but without one.
std::string FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : "";
  const char* path = std::getenv("PATH");
  const std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = dirs.find(':', begin);
    const std::string dir =
        dirs.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // An empty entry is the working folder.
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (IsExecutableFile(candidate)) return candidate;
    if (end == std::string::npos) return "";
    begin = end + 1;
  }
}

}  // namespace

long CurrentProcessId() { return static_cast<long>(::getpid()); }

bool IsProcessAlive(long pid) {
  // 0 and negative ids would address process groups.
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  if (pid == CurrentProcessId()) return true;
  // Signal 0 only asks; EPERM means the process is there but not ours.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

Status StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments) {
  if (program.empty()) return Fail("no program to start");
  const std::string file = FindProgram(program);
  if (file.empty()) return Fail("program '" + program + "' not found");

  // Everything the children need is made before forking: after it, only calls that are
  // safe in a forked copy of a program with threads.
  std::vector<std::string> strings;
  strings.reserve(arguments.size() + 1);
  strings.push_back(program);
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(strings.size() + 1);
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // The grandchild reports a failed exec through the pipe; a successful one closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return Fail(std::string("pipe: ") + std::strerror(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return Fail(std::string("fork: ") + std::strerror(error));
  }
  if (child == 0) {
    // The middle child leaves at once, so the program becomes the system's to reap.
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::execve(file.c_str(), argv.data(), environ);
      const int error = errno;
      [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execError = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Fail("could not start '" + program + "'");
  if (got == static_cast<ssize_t>(sizeof execError)) {
    return Fail("could not start '" + program + "': " + std::strerror(execError));
  }
  return Done{};
}

}  // namespace engine
