// The program kelvora's menu bar as a user works it, on a private X server with openbox: the
// real binary, its menus opened from the keyboard (F10 and the arrows, as GTK offers them), and
// pages handed to the desktop's opener, which here is a stand-in (the default handler of web
// and mail addresses in a private XDG configuration, and "xdg-open" on the PATH) that writes
// each address it gets to a file. The maker's site, when there is one, is a server of the
// test's own on loopback, which also serves the news.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/KelvoraProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WebServer.h"
#include "tests/support/XTools.h"
#include "tests/support/XvfbServer.h"
#include "ticker/TickerDownload.h"

namespace kelvora {
namespace {

using testing::ScopedDisplayEnv;
using testing::Shell;
using testing::Slurp;
using testing::WaitFor;
using testing::WebServer;
using testing::WriteText;
using testing::XvfbOptions;
using testing::XvfbServer;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  if (text == "<none>") return lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ProgramMenu : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>(
        XvfbOptions{.width = 1024, .height = 768, .windowManager = true});
    if (server_->Ok()) display_ = std::make_unique<ScopedDisplayEnv>(server_->DisplayName());
  }
  static void TearDownTestSuite() {
    display_.reset();
    server_.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(server_->Ok()) << server_->Error();
    ASSERT_TRUE(program_.Ok());
    const std::string bin = program_.Folder() + "bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
    WriteText(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + Opened() + "'\n");
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0700), 0);
    // The desktop's default handler for web and mail addresses is the stand-in too, in a
    // private XDG configuration (the toolkit asks the desktop first, then xdg-open).
    const std::string config = program_.Folder() + "config", data = program_.Folder() + "data";
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((data + "/applications").c_str(), 0700), 0);
    WriteText(data + "/applications/kelvora-test-opener.desktop",
              "[Desktop Entry]\nType=Application\nName=Test opener\nNoDisplay=true\n"
              "Exec=" +
                  bin +
                  "/xdg-open %u\nMimeType=x-scheme-handler/http;"
                  "x-scheme-handler/https;x-scheme-handler/mailto;\n");
    WriteText(config + "/mimeapps.list",
              "[Default Applications]\n"
              "x-scheme-handler/http=kelvora-test-opener.desktop\n"
              "x-scheme-handler/https=kelvora-test-opener.desktop\n"
              "x-scheme-handler/mailto=kelvora-test-opener.desktop\n");
    const char* path = std::getenv("PATH");
    env_ = {"PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin"), "XDG_CONFIG_HOME=" + config,
            "XDG_DATA_HOME=" + data};
  }

  // Starts the program with makerSite as its maker's site (none when empty); the other sites
  // are never asked for anything, only handed to the opener.
  bool Start(const std::string& makerSite) {
    program_.WriteIni(
        "[GENERAL]\nAlwaysOnTop:=0\n[SOUND]\nPlaySoundOnStart2:=0\n"
        "[WEB]\nGameSite:=http://127.0.0.1:8080\n" +
        (makerSite.empty() ? std::string() : "MakerSite:=" + makerSite + "\n") +
        "SupportSite:=https://help.example.net\nSupportEmail:=bugs@example.net\n");
    const bool started =
        program_.Start(*server_, {.env = env_, .timeout = std::chrono::seconds(15)});
    if (!started) ADD_FAILURE() << program_.Said();
    return started;
  }

  std::string Opened() const { return program_.File("opened.txt"); }
  static std::string Window(const std::string& title) {
    const std::string ids = Shell("xdotool search --name '" + title + "' 2>/dev/null");
    return ids.substr(0, ids.find('\n'));
  }
  // Opens the menu bar with F10, walks to menu `right` steps to the right (negative: left,
  // wrapping) and chooses its item `item` (0 is the first) with the arrow keys.
  void Choose(int right, int item) {
    const std::string main = Window(testing::kKelvoraTitle);
    Shell("xdotool windowactivate --sync " + main + " 2>/dev/null");
    std::string keys = "F10";
    for (int i = 0; i < right; ++i) keys += " Right";
    for (int i = 0; i < -right; ++i) keys += " Left";
    for (int i = 0; i <= item; ++i) keys += " Down";
    keys += " Return";
    Shell("xdotool key --delay 150 " + keys);
  }

  static inline std::unique_ptr<XvfbServer> server_;
  static inline std::unique_ptr<ScopedDisplayEnv> display_;
  testing::KelvoraProcess program_;
  std::vector<std::string> env_;
};

TEST_F(ProgramMenu, EveryItemOpensItsPageOrWindow) {
  WebServer maker;
  ASSERT_TRUE(maker.Ok());
  maker.Serve(std::string(kTickerPath),
              {.body = "1/1/2000 8:00\n12/31/2099 8:00\n600\nALL\nNews\n"});
  const std::string site = maker.Site();
  ASSERT_TRUE(Start(site));
  // The news were asked for there.
  EXPECT_TRUE(WaitFor([&] { return maker.Requests(std::string(kTickerPath)) == 1; }));

  struct Case {
    int menu;  // 0 Options, 1 Rooms, -1 Help
    int item;
    std::string url;
  };
  const Case pages[] = {
      {0, 1, "https://help.example.net/request-a-feature"},
      {1, 0, "http://127.0.0.1:8080/games/marivo?tab=topics"},
      {1, 1, "http://127.0.0.1:8080/games/marivo?tab=teens"},
      {1, 2, "http://127.0.0.1:8080/games/marivo?tab=20s"},
      {1, 3, "http://127.0.0.1:8080/games/marivo?tab=30s"},
      {1, 4, "http://127.0.0.1:8080/games/marivo?tab=40s"},
      {1, 5, "http://127.0.0.1:8080/games/marivo?tab=50"},
      {-1, 1, site + "/"},
      {-1, 2, site + "/kelvora/instructions"},
  };
  std::size_t count = 0;
  for (const Case& c : pages) {
    SCOPED_TRACE(c.url);
    Choose(c.menu, c.item);
    ++count;
    const bool opened = WaitFor([&] { return Lines(Slurp(Opened())).size() >= count; });
    if (!opened) server_->Screenshot("program_menu_failed.png");
    ASSERT_TRUE(opened) << program_.Said();
    const auto lines = Lines(Slurp(Opened()));
    ASSERT_EQ(lines.size(), count);
    EXPECT_EQ(lines.back(), c.url);
  }

  // About Kelvora: the box comes and goes with Escape; nothing opens.
  Choose(-1, 0);
  ASSERT_TRUE(WaitFor([&] { return !Window("^About Kelvora$").empty(); }));
  Shell("xdotool key --delay 150 Escape");
  ASSERT_TRUE(WaitFor([&] { return Window("^About Kelvora$").empty(); }));

  // Submit a bug report: a window of class libBRDlg; what is typed leaves only with Send.
  Choose(-1, 3);
  ASSERT_TRUE(WaitFor([&] { return !Window("^Send Bug Report$").empty(); }));
  const std::string report = Window("^Send Bug Report$");
  EXPECT_NE(Shell("xprop -id " + report + " WM_CLASS").find("\"libBRDlg\", \"libBRDlg\""),
            std::string::npos);
  Shell("xdotool windowactivate --sync " + report + " 2>/dev/null");
  Shell("xdotool type --delay 30 'Stops after 2 games & hangs?'");
  // Tab leaves the text for Send, Return presses it.
  Shell("xdotool key --delay 150 Tab Return");
  ASSERT_TRUE(WaitFor([&] { return Lines(Slurp(Opened())).size() > count; }));
  const auto lines = Lines(Slurp(Opened()));
  ASSERT_EQ(lines.size(), count + 1);
  EXPECT_EQ(lines.back().rfind("mailto:bugs@example.net?subject=Kelvora%203.2%20bug%20report"
                               "&body=Stops%20after%202%20games%20%26%20hangs%3F%0D%0A",
                               0),
            0u)
      << lines.back();
  EXPECT_TRUE(WaitFor([&] { return Window("^Send Bug Report$").empty(); }));
}

// Without a maker's site its pages are greyed: the keyboard passes over "Website" and
// "Instructions", so the second item it reaches in Help is "Submit a bug report". The items of
// the sites that are configured work as before.
TEST_F(ProgramMenu, WithoutAMakersSiteItsPagesAreGreyed) {
  ASSERT_TRUE(Start(""));
  Choose(0, 1);  // Request a feature
  const bool opened = WaitFor([&] { return !Lines(Slurp(Opened())).empty(); });
  if (!opened) server_->Screenshot("program_menu_failed.png");
  ASSERT_TRUE(opened) << program_.Said();
  EXPECT_EQ(Lines(Slurp(Opened())),
            std::vector<std::string>{"https://help.example.net/request-a-feature"});

  Choose(-1, 1);
  const bool report = WaitFor([&] { return !Window("^Send Bug Report$").empty(); });
  if (!report) server_->Screenshot("program_menu_failed.png");
  EXPECT_TRUE(report) << "the keyboard stopped on a maker's page";
  EXPECT_EQ(Lines(Slurp(Opened())).size(), 1u);
}

}  // namespace
}  // namespace kelvora
