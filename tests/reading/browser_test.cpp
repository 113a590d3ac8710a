// In Chromium under Xvfb and openbox: the table's page zoomed to 125 % is reset by Kelvora's
// Control+0 (sent once, only with the browser in front, after the settle time) and then read
// exactly.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>

// Before RealXSupport.h, which brings in the X headers and their macros.
#include "table/Game.h"

#include "RealXSupport.h"
#include "tests/support/Chromium.h"
#include "tests/support/XDisplay.h"

// X headers last: their macros (None, Bool) clash with the test framework.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kelvora::reading_test {
namespace {

using namespace std::chrono_literals;

// Control+= through XTest: the browser's zoom-in shortcut.
void ZoomIn(Display* d) {
  const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
  const KeyCode eq = XKeysymToKeycode(d, XK_equal);
  XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
  XTestFakeKeyEvent(d, eq, True, CurrentTime);
  XTestFakeKeyEvent(d, eq, False, CurrentTime);
  XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
  XFlush(d);
}

// Whether a full sweep of the area search finds the game (state left as it was found).
bool AreaVisible() {
  ResetScreenState();
  GameScreen probe;
  bool found = false;
  for (int i = 0; i < 6 && !found; ++i) found = probe.FindGameArea();
  ResetScreenState();
  return found;
}

TEST(ReadingBrowser, ZoomedPageIsResetAndReadExactly) {
  if (!testing::ChromiumAvailable()) GTEST_SKIP() << "chromium is not installed";
  if (!testing::XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
  RealXDesktop desk({.width = 1280, .height = 1024, .windowManager = true});
  ASSERT_TRUE(desk.Ok()) << desk.Error();
  const testing::XvfbServer& x = desk.Server();
  const std::vector<std::pair<Key, bool>>& keys = desk.Keys();
  kelvora::testing::DisplayPtr display = kelvora::testing::OpenDisplay(x.DisplayName());
  ASSERT_TRUE(display);

  // A large window of another program lies behind the browser all along.
  OtherWindow other(x.DisplayName(), 60, 80);
  ASSERT_TRUE(other.Ok());
  kelvora::testing::Child server({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", "12"});
  const int port = kelvora::testing::ReadServedPort(server);
  ASSERT_GT(port, 0);
  const auto dir =
      std::filesystem::temp_directory_path() / ("reading_browser_" + std::to_string(::getpid()));
  {
    std::error_code ignored;  // a browser child may still be writing; leftovers are harmless
    std::filesystem::remove_all(dir, ignored);
  }
  kelvora::testing::Child chromium(
      testing::ChromiumArgs("http://127.0.0.1:" + std::to_string(port) + "/",
                            (dir / "profile").string(), 1200, 1000),
      {"DISPLAY=" + x.DisplayName()});

  WindowId browser = kNoWindow;
  ASSERT_TRUE(testing::WaitFor(
      [&] { return (browser = TopLevelWindow("Marivo", "Chromium")) != kNoWindow; }, 60s))
      << "no Chromium window with the table's page";
  ThePlatform().windows->Activate(browser);
  ASSERT_TRUE(testing::WaitFor([&] { return AreaVisible(); }, 30s)) << "the page never showed 1:1";

  // 110 %: the templates no longer match anywhere, at the natural size or at a screen scale (a
  // page at 125 % would be found as one drawn at that scale, and read without a reset).
  ZoomIn(display.get());
  ASSERT_TRUE(testing::WaitFor([&] { return !AreaVisible(); }, 10s)) << "the zoom never changed";
  ASSERT_TRUE(keys.empty());
  Shot(x, "browser_zoomed");

  // Kelvora takes the window, waits its settle time, resets the zoom once and finds the game.
  ResetScreenState();
  GameScreen gs;
  ASSERT_TRUE(SearchUntilFound(gs, 30s));
  EXPECT_EQ(gs.GameWindow(), browser);
  EXPECT_EQ(keys, kZoomReset);
  EXPECT_FALSE(TheScreenState().zoom.ResetPending());

  const TableTruth truth = TruthOf(port);
  ASSERT_TRUE(truth.ok);
  ScreenReading reading;
  EXPECT_TRUE(testing::WaitFor(
      [&] { return (reading = gs.ReadScreenState()).signature == truth.signature; }, 5s))
      << reading.signature << " vs " << truth.signature;
  EXPECT_EQ(reading.screenKind, truth.kind);
  if (truth.kind == kScreenTable) {
    EXPECT_EQ(reading.hand, truth.hand);
  }
  Shot(x, "browser_reset");

  // Played on by the rules up to a table with cards: the page follows and is read exactly.
  marivo::Game mirror(12);
  for (int step = 0; step < 40; ++step) {
    const marivo::View& v = mirror.GetView();
    if (v.kind == marivo::kKindTable && v.row[1].rank != 0) break;
    const auto points = mirror.CorrectClickPoints();
    ASSERT_FALSE(points.empty());
    ASSERT_EQ(kelvora::testing::Http(port, "POST", "/click",
                                     "{\"x\":" + std::to_string(points[0].x) +
                                         ",\"y\":" + std::to_string(points[0].y) + "}")
                  .status,
              200);
    mirror.Click(points[0], 0);
  }
  const TableTruth table = TruthOf(port);
  ASSERT_TRUE(table.ok);
  ASSERT_EQ(table.kind, kScreenTable);
  ASSERT_GE(table.hand.size(), 2u);
  EXPECT_TRUE(testing::WaitFor(
      [&] {
        const ScreenReading r = gs.ReadScreenState();
        return r.signature == table.signature && r.hand == table.hand;
      },
      10s))
      << TheScreenState().lastSignature << " vs " << table.signature;
  Shot(x, "browser_table");
  EXPECT_EQ(keys.size(), 4u);  // once per newly chosen window
  EXPECT_EQ(other.KeyEvents(), 0);

  chromium.Stop();
  {
    std::error_code ignored;  // a browser child may still be writing; leftovers are harmless
    std::filesystem::remove_all(dir, ignored);
  }
}

}  // namespace
}  // namespace kelvora::reading_test
