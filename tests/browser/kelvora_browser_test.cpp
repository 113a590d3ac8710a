// The whole program in a real browser: Chromium shows the reference table's page zoomed to
// 110 % in front of another program's large window; kelvora, started as a player starts it,
// finds the page by itself, resets the zoom, and plays game after game once its AutoPlay button
// is clicked, until the left button is held still away from both windows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "image/DibImageBMP.h"
#include "resources/ResourceTable.h"
#include "tests/support/Chromium.h"
#include "tests/support/Process.h"
#include "tests/support/TableState.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWindow.h"
#include "tests/support/XDesktop.h"
#include "tests/support/XDisplay.h"
#include "tests/support/XTools.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Shell;
using testing::TableCount;
using testing::WaitFor;

// The settings a player would choose to watch it play: fastest pace, game after game, the hint
// always shown, no sound, on top of the browser.
constexpr const char* kSettings =
    "[SPEED]\nPlaySpeed:=1\n"
    "[GENERAL]\nAlwaysHint:=1\nMinimizeToTray:=0\nAlwaysOnTop:=1\n"
    "[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=6\n"
    "[SOUND]\nPlaySoundOnStart:=0\nPlaySoundOnStart2:=0\n"
    "[WEB]\nMakerSite:=http://127.0.0.1:9\n";  // no news from outside the machine

// Kelvora's window: the menu bar, then the 328-pixel skin with AutoPlay's centre at (165, 250)
// and the display panel's inside from (8, 11) to (220, 188).
constexpr int kSkinHeight = 328;
constexpr int kAutoPlayX = 119 + 46, kAutoPlayY = 235 + 15;

void Click(int x, int y) {
  Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1");
}

TEST(KelvoraInBrowser, PlaysFiveGamesInChromiumAndStopsOnTheHeldButton) {
  ASSERT_TRUE(testing::ChromiumAvailable()) << "chromium is not installed";
  testing::XvfbServer x({.width = 1600, .height = 1200, .depth = 24, .windowManager = true});
  ASSERT_TRUE(x.Ok()) << x.Error();
  testing::ScopedDisplayEnv env(x.DisplayName());
  const std::string display = "DISPLAY=" + x.DisplayName();
  testing::TempDir dir;
  fs::create_directories(KELVORA_ARTIFACTS);

  // Another program's large window, behind everything that follows.
  testing::DisplayPtr xlib = testing::OpenDisplay(x.DisplayName());
  ASSERT_TRUE(xlib);
  testing::TestWindow other(xlib.get(), 40, 40, 1450, 1120);
  other.SetNetName("Notes");
  other.SetClass("notes", "Notes");
  ASSERT_TRUE(other.Map(true));
  other.Fill(testing::DistinctPixel);

  testing::Child table({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", "31"}, {display});
  ASSERT_TRUE(table.Started());
  const int port = testing::ReadServedPort(table);
  ASSERT_GT(port, 0);

  testing::Child chromium(testing::ChromiumArgs("http://127.0.0.1:" + std::to_string(port) + "/",
                                                dir.File("profile"), 1200, 1000),
                          {display});
  ASSERT_TRUE(chromium.Started());
  std::vector<unsigned long> browser;
  ASSERT_TRUE(
      WaitFor([&] { return !(browser = testing::FindWindowsByTitle("Marivo")).empty(); }, 60s))
      << "no Chromium window with the table's page";
  // The page zoomed in one step, as a player may have left it.
  std::this_thread::sleep_for(1s);  // the page's first frame, before the key reaches it
  Shell("xdotool windowactivate --sync " + std::to_string(browser.front()) + " key ctrl+equal");

  // Kelvora from a folder of its own, its settings beside it.
  fs::create_directories(dir.File("kelvora"));
  const std::string binary = dir.File("kelvora/kelvora");
  fs::copy_file(KELVORA_BIN, binary);
  std::ofstream(dir.File("kelvora/Orvanti.ini")) << kSettings;
  const std::string log = std::string(KELVORA_ARTIFACTS) + "/kelvora-browser.log";
  const pid_t kelvora = x.Spawn({binary}, {"XDG_CONFIG_HOME=" + dir.File("config")}, log);
  ASSERT_GT(kelvora, 0);
  struct Stop {
    pid_t pid;
    ~Stop() { testing::XvfbServer::StopProcess(pid); }
  } stopKelvora{kelvora};

  std::vector<unsigned long> window;
  ASSERT_TRUE(WaitFor(
      [&] {
        return !(window = testing::FindWindowsByTitle("^Kelvora 3\\.2 - Zentro version$")).empty();
      },
      20s));
  testing::MoveWindow(window.front(), 1340, 0);
  std::optional<testing::WindowBox> box;
  ASSERT_TRUE(WaitFor([&] {
    box = testing::WindowGeometry(window.front());
    return box && box->viewable && box->x >= 1330;
  }));
  const int skinTop = box->y + box->height - kSkinHeight;
  // The player goes back to the browser: only a browser in front gets its zoom reset.
  Shell("xdotool windowactivate --sync " + std::to_string(browser.front()));

  // It finds the page and resets its zoom by itself: the hint shows in its display panel, which
  // shows the bare skin until then.
  const ResourceBitmap* skinBitmap = FindResourceBitmap(156);
  ASSERT_TRUE(skinBitmap);
  const DibImagePtr skin = DecodeBmp(skinBitmap->data, skinBitmap->size);
  ASSERT_TRUE(skin);
  testing::XDesktop desk;
  ASSERT_TRUE(desk.Ok());
  const auto panelChanged = [&] {
    int changed = 0;
    for (int y = 11; y < 188; y += 4)
      for (int px = 8; px < 220; px += 4) {
        const std::uint8_t* p = skin->TopRow(y) + 3 * px;
        const std::uint32_t want = (p[2] << 16) | (p[1] << 8) | p[0];
        changed += desk.Pixel(box->x + px, skinTop + y) != want;
      }
    return changed;
  };
  const bool hinted = WaitFor([&] { return panelChanged() > 20; }, 60s);
  x.Screenshot(std::string(KELVORA_ARTIFACTS) + "/kelvora-browser-start.png");
  ASSERT_TRUE(hinted) << "Kelvora never showed a hint";

  Click(box->x + kAutoPlayX, skinTop + kAutoPlayY);
  Shell("xdotool mousemove 1550 5");
  const bool fiveGames = WaitFor([&] { return TableCount(port, "games") >= 5; }, 10min);
  x.Screenshot(std::string(KELVORA_ARTIFACTS) + "/kelvora-browser.png");
  ASSERT_TRUE(fiveGames) << TableCount(port, "games") << " games, " << TableCount(port, "clicks")
                         << " clicks";

  // The left button held still, away from both windows: after 3 s auto-play stops for good.
  Shell("xdotool mousemove 1550 1150 mousedown 1");
  std::this_thread::sleep_for(3500ms);
  const int clicksAtStop = TableCount(port, "clicks");
  std::this_thread::sleep_for(500ms);
  Shell("xdotool mouseup 1");
  EXPECT_FALSE(WaitFor([&] { return TableCount(port, "clicks") != clicksAtStop; }, 3s))
      << "a click reached the table after the button was held";
  x.Screenshot(std::string(KELVORA_ARTIFACTS) + "/kelvora-browser.png");

  const auto state = testing::TableState(port);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("offRule").get<int>(), 0) << state->dump();
  EXPECT_EQ(state->at("misses").get<int>(), 0) << state->dump();
}

}  // namespace
}  // namespace kelvora
