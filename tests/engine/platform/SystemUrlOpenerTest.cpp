#include "engine/platform/SystemUrlOpener.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Process.h"
#include "support/TempDirectory.h"

namespace engine {
namespace {

// What a program wrote into a fifo: opening it waits for the writer, reading for its end.
std::string ReadFifo(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return "open failed";
  std::string text;
  char buffer[256];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// The opener stands in for the system's: a fixed script that writes how many arguments it
// got and the first one. The link is data to it; nothing reads it as a command.
TEST(SystemUrlOpenerTest, HandsTheLinkOverAsOneArgumentWithoutAShell) {
  test::TempDirectory temp("url-opener");
  const std::string fifo = (temp.Path() / "out").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string marker = (temp.Path() / "ran").string();
  SystemUrlOpener opener("/bin/sh", {"-c", "printf '%s|%s' \"$#\" \"$1\" > \"$0\"", fifo});
  const std::string url = "https://example.org/?q=$(touch%20" + marker + ");touch${IFS}" + marker;
  ASSERT_TRUE(opener.Open(url).Ok());
  EXPECT_EQ(ReadFifo(fifo), "1|" + url);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(SystemUrlOpenerTest, RefusesWhatIsNotAWebLinkEvenWhenCalledDirectly) {
  SystemUrlOpener opener("/bin/false", {});
  const Status opened = opener.Open("file:///etc/passwd");
  EXPECT_FALSE(opened.Ok());
  EXPECT_NE(opened.ErrorMessage().find("not an http(s) link"), std::string::npos);
}

TEST(SystemUrlOpenerTest, AMissingOpenerIsAFailureNamingIt) {
  SystemUrlOpener opener("railbook-no-such-opener", {});
  const Status opened = opener.Open("https://example.org");
  ASSERT_FALSE(opened.Ok());
  EXPECT_NE(opened.ErrorMessage().find("railbook-no-such-opener"), std::string::npos);
}

TEST(StartDetachedProcessTest, LeavesNoChildToReap) {
  ASSERT_TRUE(StartDetachedProcess("true", {}).Ok());
  int status = 0;
  errno = 0;
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(StartDetachedProcessTest, AProgramThatCannotRunIsAFailure) {
  test::TempDirectory temp("detached");
  const auto script = temp.Path() / "not-executable";
  { std::ofstream(script) << "#!/bin/sh\n"; }
  const Status started = StartDetachedProcess(script.string(), {});
  EXPECT_FALSE(started.Ok());
  EXPECT_FALSE(StartDetachedProcess("", {}).Ok());
}

}  // namespace
}  // namespace engine
