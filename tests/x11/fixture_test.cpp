// The shared Xvfb fixture: a display of its own, programs run on it with their environment and
// log, screenshots, the window manager on demand, and nothing left running afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tests/support/TestWindow.h"
#include "tests/support/XvfbServer.h"

namespace kelvora::testing {
namespace {

bool Accepts(const std::string& display) {
  DisplayPtr d(XOpenDisplay(display.c_str()));
  return d != nullptr;
}

TEST(XvfbFixture, RunsProgramsOnItsDisplayAndStopsEverything) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("x11_fixture_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string display;
  pid_t sleeper = -1;
  {
    XvfbServer x({.width = 640, .height = 480});
    ASSERT_TRUE(x.Ok()) << x.Error();
    display = x.DisplayName();
    EXPECT_EQ(display, ":" + std::to_string(x.DisplayNumber()));
    EXPECT_TRUE(Accepts(display));
    {
      DisplayPtr d(XOpenDisplay(display.c_str()));
      EXPECT_EQ(DisplayWidth(d.get(), 0), 640);
      EXPECT_EQ(DisplayHeight(d.get(), 0), 480);
    }

    const std::string log = (dir / "child.log").string();
    const pid_t child =
        x.Spawn({"sh", "-c", "echo \"$DISPLAY $KELVORA_PROBE\""}, {"KELVORA_PROBE=yes"}, log);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), display + " yes\n");
    EXPECT_EQ(x.Run({"sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(x.Run({"no-such-program-kelvora"}), 127);

    const std::string png = (dir / "root.png").string();
    EXPECT_TRUE(x.Screenshot(png));
    EXPECT_GT(std::filesystem::file_size(png), 0u);

    EXPECT_FALSE(x.HasWindowManager());
    ASSERT_TRUE(x.StartWindowManager()) << x.Error();
    EXPECT_TRUE(x.HasWindowManager());
    EXPECT_TRUE(x.StopWindowManager());
    EXPECT_FALSE(x.HasWindowManager());

    sleeper = x.Spawn({"sleep", "600"});
    ASSERT_GT(sleeper, 0);
    XvfbServer::StopProcess(sleeper);
    EXPECT_NE(kill(sleeper, 0), 0) << "a stopped child is reaped";
  }
  EXPECT_TRUE(WaitFor([&] { return !Accepts(display); })) << "the server is gone";
  {
    std::error_code ignored;  // a temporary folder left behind is harmless
    std::filesystem::remove_all(dir, ignored);
  }
}

}  // namespace
}  // namespace kelvora::testing
