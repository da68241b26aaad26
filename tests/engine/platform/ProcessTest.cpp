/*
 * Checks the current process id and the liveness query against the running process, a child that
 * has been reaped, and ids that cannot name one process.
 */
#include "engine/platform/Process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

TEST(ProcessTest, ThisProcessIsAlive) {
  EXPECT_EQ(CurrentProcessId(), static_cast<long>(::getpid()));
  EXPECT_TRUE(IsProcessAlive(CurrentProcessId()));
}

TEST(ProcessTest, AFinishedChildIsNotAlive) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  int status = 0;
  // Until waitpid collects it, a finished child remains a zombie whose id still exists.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(IsProcessAlive(child));
}

TEST(ProcessTest, IdsThatNameNoSingleProcessAreNotAlive) {
  // 0 and -1 would reach a process group or every process.
  for (const long pid : {0L, -1L, -4242L, 2147483647L, 1L << 40}) {
    EXPECT_FALSE(IsProcessAlive(pid)) << pid;
  }
}

}  // namespace
}  // namespace engine
