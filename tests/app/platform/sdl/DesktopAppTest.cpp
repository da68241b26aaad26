/*
 * Tests how the windowed program starts when there is no display to show it on. ScopedEnv objects
 * fix the variables that decide this, and MissingDisplayReason or RunWindow then runs under them.
 * A missing display ends with exit code 0 and a hint on stdout, whereas an unknown scene ends with
 * code 1 and an error on stderr.
 */
#include "app/platform/sdl/DesktopApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace app {
namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the variable changes, because the pointer from getenv may not
    // stay valid after setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Held as a bare pointer, so the name must outlive this object, as a string literal does.
  const char* name_;
  // Empty if the variable was not set before, in which case the destructor removes it again.
  std::optional<std::string> old_;
};

TEST(DesktopAppTest, WithoutADisplayTheReasonNamesTheVariables) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  const auto reason = MissingDisplayReason();
  ASSERT_TRUE(reason.has_value());
  EXPECT_NE(reason->find("DISPLAY"), std::string::npos);
}

TEST(DesktopAppTest, AnyDisplayOrAChosenDriverIsLeftToSdl) {
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  {
    // This object ends with its block and restores DISPLAY before the next one clears it.
    ScopedEnv display("DISPLAY", ":0");
    EXPECT_EQ(MissingDisplayReason(), std::nullopt);
  }
  ScopedEnv display("DISPLAY", nullptr);
  // Declared after driver and so destroyed first: the variable goes back to unset, and then driver
  // restores the value from before the test.
  ScopedEnv chosen("SDL_VIDEODRIVER", "kmsdrm");
  EXPECT_EQ(MissingDisplayReason(), std::nullopt);
}

TEST(DesktopAppTest, NoDisplayMessageIsOneLinePointingToSimulate) {
  const std::string message = NoDisplayMessage("no X server");
  EXPECT_EQ(message.find('\n'), std::string::npos);
  EXPECT_NE(message.find("railbook simulate"), std::string::npos);
  EXPECT_NE(message.find("no X server"), std::string::npos);
}

TEST(DesktopAppTest, RunWindowWithoutADisplayExitsCleanly) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", "dummy");  // SDL starts, but shows nothing
  testing::internal::CaptureStdout();
  const int code = RunWindow(WindowOptions{});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.find("railbook simulate"), std::string::npos);
  EXPECT_NE(out.find("dummy"), std::string::npos);
}

// The scene is checked before any display is needed: a typo is an error everywhere.
TEST(DesktopAppTest, AnUnknownSceneStopsTheWindowWithExitCodeOne) {
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  WindowOptions options;
  options.boot.scene = "NoSuchScene";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = RunWindow(options);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("no scene 'NoSuchScene'"), std::string::npos) << err;
  // The display settings match those of the test above, so the hint would be printed here if the
  // display were checked first.
  EXPECT_EQ(out.find("railbook simulate"), std::string::npos) << out;
}

}  // namespace
}  // namespace app
