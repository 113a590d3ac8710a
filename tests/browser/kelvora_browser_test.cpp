// The whole program in real browsers: Chromium and Firefox show the reference table's page on a
// screen at each device scale (1, 1.25, 1.5, 1.75, 2; 2.5 and 3 in one drawing each), the canvas
// pixelated or smoothed, in
// front of another program's large window; kelvora, started once as a player starts it, finds
// the page by itself (resetting the zoom the player left, and stepping it down where a zoom
// level undoes the screen's scale), plays whole games once its AutoPlay button is clicked, and
// stops when the left button is held still away from its window and the page. The table judges
// every click; what the reader reads from the page as shown matches the table's own state.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "image/DibImage.h"
#include "tests/support/Chromium.h"
#include "tests/support/Firefox.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramLook.h"
#include "tests/support/TableState.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWindow.h"
#include "tests/support/XDesktop.h"
#include "tests/support/XDisplay.h"
#include "tests/support/XTools.h"
#include "tests/support/XvfbServer.h"
#include "tools/inspect/Inspect.h"
#include "ui/DibWx.h"
#include "ui/SkinLayout.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::Shell;
using testing::TableCount;
using testing::WaitFor;

// The settings a player would choose to watch it play: fastest pace, game after game with no
// time limit, the hint always shown, no sound, on top of the browser.
constexpr const char* kSettings =
    "[SPEED]\nPlaySpeed:=1\n"
    "[GENERAL]\nAlwaysHint:=1\nMinimizeToTray:=0\nAlwaysOnTop:=1\n"
    "[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=6\n"
    "[SOUND]\nPlaySoundOnStart:=0\nPlaySoundOnStart2:=0\n"
    "[WEB]\nMakerSite:=http://127.0.0.1:9\n";  // no news from outside the machine

// The screen holds the browser at scale 3 (900 x 760 at the natural size) with Kelvora at its
// right; a corner away from every window for the pointer.
constexpr int kScreenW = 3000, kScreenH = 2400;
constexpr int kBrowserW = 900, kBrowserH = 760;
constexpr int kKelvoraX = 2740;
constexpr int kAwayX = kScreenW - 10, kAwayY = kScreenH - 10;

// Kelvora's window: the menu bar, then the 328-pixel skin with AutoPlay's centre at (165, 250)
// and the display panel's inside from (8, 11) to (220, 188).
constexpr int kSkinHeight = 328;
constexpr int kAutoPlayX = 119 + 46, kAutoPlayY = 235 + 15;

// The table page's colour around its canvas (#E4E6EB) and the canvas' natural width.
constexpr std::uint32_t kPageColour = 0xE4E6EB;
constexpr int kCanvasWidth = 760;

enum class Browser { kChromium, kFirefox };

struct MatrixCase {
  Browser browser;
  double scale;       // the screen's device scale
  bool smoothed;      // the page opened as /?smooth=1
  double drawnAfter;  // the scale the page is drawn at once Kelvora plays (1: zoomed back)
  int games;          // whole games to play
  bool zoomedIn;      // the player left the page zoomed in one step (110 %)
  // The player zooms the page in one step after its first game, as the page's scale changes
  // when the browser moves to a monitor of another scale.
  bool zoomedWhilePlaying = false;
};

void Click(int x, int y) {
  Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1");
}

std::string Name(const MatrixCase& c) {
  char scale[8];
  std::snprintf(scale, sizeof scale, "%d", static_cast<int>(std::lround(c.scale * 100)));
  return std::string(c.browser == Browser::kChromium ? "Chromium" : "Firefox") + "_x" + scale +
         (c.smoothed ? "_smoothed" : "_pixelated");
}

std::uint32_t PictureColour(const DibImage& picture, int x, int y) {
  const std::uint8_t* p = picture.TopRow(y) + 3 * x;
  return static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
}

// The screen rectangle's pixels, as a picture.
DibImagePtr CaptureScreen(Display* dpy, const testing::WindowBox& box) {
  XImage* image =
      XGetImage(dpy, DefaultRootWindow(dpy), box.x, box.y, static_cast<unsigned>(box.width),
                static_cast<unsigned>(box.height), AllPlanes, ZPixmap);
  if (!image) return nullptr;
  DibImagePtr picture = MakePicture(box.width, box.height);
  for (int y = 0; y < box.height; ++y) {
    std::uint8_t* row = picture->TopRow(y);
    for (int x = 0; x < box.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      row[3 * x] = p & 0xFF;
      row[3 * x + 1] = (p >> 8) & 0xFF;
      row[3 * x + 2] = (p >> 16) & 0xFF;
    }
  }
  XDestroyImage(image);
  return picture;
}

// The scale the page's canvas is drawn at in a picture of the browser window: the commonest
// width of the runs between the page colour of the left margin (past the browser's own frame)
// and the page colour at their right, over the natural width; 0 when no row shows the canvas.
double DrawnScale(const DibImage& picture) {
  const auto colour = [&](int x, int y) { return PictureColour(picture, x, y); };
  std::map<int, int> widths;
  for (int y = 0; y < picture.Height(); ++y) {
    int x = 0;
    while (x < 40 && x < picture.Width() && colour(x, y) != kPageColour) ++x;
    if (x == 40 || x == picture.Width()) continue;
    while (x < picture.Width() && colour(x, y) == kPageColour) ++x;
    const int left = x;
    while (x < picture.Width() && colour(x, y) != kPageColour) ++x;
    if (x < picture.Width() && x > left) ++widths[x - left];
  }
  int best = 0, count = 0;
  for (const auto& [w, n] : widths)
    if (n > count) best = w, count = n;
  return static_cast<double>(best) / kCanvasWidth;
}

// What the stage shares: one display, another program's window, one kelvora, and one browser
// at a time, started again only when the browser or the screen's scale changes.
struct Stage {
  testing::XvfbServer x{
      {.width = kScreenW, .height = kScreenH, .depth = 24, .windowManager = true}};
  testing::ScopedDisplayEnv env{x.DisplayName()};
  testing::TempDir dir;
  testing::DisplayPtr xlib;
  std::unique_ptr<testing::TestWindow> other;
  std::unique_ptr<testing::XDesktop> desk;
  pid_t kelvora = -1;
  testing::WindowBox box;  // Kelvora's client area
  int skinTop = 0;
  DibImagePtr skin;
  // The browser running now.
  std::unique_ptr<testing::Child> browser;
  Browser kind = Browser::kChromium;
  double scale = 0;
  unsigned long window = 0;
  Clock::time_point start = Clock::now();
  std::string error;
  // Whether the last case ran to its end: one that failed can leave Kelvora's panel showing the
  // hint the next case's first screen shares.
  bool lastCasePassed = true;

  Stage() {
    if (!x.Ok()) {
      error = "no display: " + x.Error();
      return;
    }
    fs::create_directories(KELVORA_ARTIFACTS);
    xlib = testing::OpenDisplay(x.DisplayName());
    if (!xlib) {
      error = "no connection to the display";
      return;
    }
    // Another program's large window, behind everything that follows.
    other = std::make_unique<testing::TestWindow>(xlib.get(), 40, 40, 1450, 1120);
    other->SetNetName("Notes");
    other->SetClass("notes", "Notes");
    if (!other->Map(true)) {
      error = "the other window did not show";
      return;
    }
    other->Fill(testing::DistinctPixel);
    desk = std::make_unique<testing::XDesktop>();
    skin = LoadResourcePicture(kSkinBitmap);
    if (!skin) {
      error = "the skin is not in the resources";
      return;
    }

    // Kelvora from a folder of its own, its settings beside it.
    fs::create_directories(dir.File("kelvora"));
    const std::string binary = dir.File("kelvora/kelvora");
    fs::copy_file(KELVORA_BIN, binary);
    std::ofstream(dir.File("kelvora/Orvanti.ini")) << kSettings;
    std::error_code ignored;
    fs::remove(std::string(KELVORA_ARTIFACTS) + "/kelvora-browser.log", ignored);  // this run's
    kelvora = x.Spawn({binary}, {"XDG_CONFIG_HOME=" + dir.File("config")},
                      std::string(KELVORA_ARTIFACTS) + "/kelvora-browser.log");
    std::vector<unsigned long> found;
    if (kelvora <= 0 ||
        !WaitFor(
            [&] {
              return !(found = testing::FindWindowsByTitle("^Kelvora 3\\.2 - Zentro version$"))
                          .empty();
            },
            20s)) {
      error = "Kelvora's window did not show";
      return;
    }
    testing::MoveWindow(found.front(), kKelvoraX, 0);
    std::optional<testing::WindowBox> at;
    if (!WaitFor([&] {
          at = testing::WindowGeometry(found.front());
          return at && at->viewable && at->x >= kKelvoraX - 10;
        })) {
      error = "Kelvora's window did not move";
      return;
    }
    box = *at;
    skinTop = box.y + box.height - kSkinHeight;
  }
  ~Stage() {
    browser.reset();
    if (kelvora > 0) testing::XvfbServer::StopProcess(kelvora);
    std::printf("[ stage    ] browser stage: %.0f s in all\n",
                std::chrono::duration<double>(Clock::now() - start).count());
  }

  // The last lines Kelvora wrote (the windows it took for the game, the zoom keys it sent to
  // them), for a failure report.
  std::string LogTail(std::size_t lines = 12) {
    std::ifstream in(std::string(KELVORA_ARTIFACTS) + "/kelvora-browser.log");
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    std::string tail;
    for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
      tail += "\n  " + all[i];
    return tail.empty() ? "\nKelvora wrote nothing" : "\nKelvora's output ends:" + tail;
  }

  // Kelvora's display panel, one pixel in four each way.
  std::vector<std::uint32_t> Panel() {
    std::vector<std::uint32_t> pixels;
    for (int y = 11; y < 188; y += 4)
      for (int px = 8; px < 220; px += 4) pixels.push_back(desk->Pixel(box.x + px, skinTop + y));
    return pixels;
  }
  // Whether the Play Hint button shows the picture of resource id. It shows its disabled picture
  // exactly while auto-play runs, its normal one while it does not; and it is never under the
  // pointer here, so no hover or pressed look of AutoPlay lingering after a click (a loaded
  // machine repaints it late) can pass for auto-play turning on, and no look is taken as a
  // baseline while a failed case may have left auto-play running.
  bool PlayHintShows(int id) {
    const Point at = testing::SkinButtonAt(kIdPlayHint);
    const DibImagePtr button = CaptureScreen(
        xlib.get(), {box.x + at.x, skinTop + at.y, kButtonWidth, kButtonHeight, true});
    return button && testing::ShowsPicture(*button, id, 0, 0);
  }
  // The left button held down.
  bool LeftButtonDown() {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    return XQueryPointer(xlib.get(), DefaultRootWindow(xlib.get()), &root, &child, &rootX, &rootY,
                         &winX, &winY, &mask) &&
           (mask & Button1Mask);
  }
  static int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  }

  // The browser's window showing url: the running one when it is of the kind and at the scale
  // (the page opened in it as a player types an address), else a new one from the kind's
  // profile (kept between starts, as a player's is), the page zoomed in one step first when
  // zoomIn.
  bool Show(Browser want, double at, const std::string& url, bool zoomIn) {
    if (browser && kind == want && scale == at && window) {
      if (!BringToFront()) return false;
      Shell("xdotool key --clearmodifiers ctrl+l sleep 0.3 type --delay 10 '" + url + "'");
      Shell("xdotool key --clearmodifiers Return");
      return true;
    }
    browser.reset();
    window = 0;
    WaitFor([] { return testing::FindWindowsByTitle("Marivo").empty(); }, 10s);
    const int w = static_cast<int>(std::ceil(kBrowserW * at));
    const int h = static_cast<int>(std::ceil(kBrowserH * at));
    if (want == Browser::kChromium) {
      browser = std::make_unique<testing::Child>(
          testing::ChromiumArgs(url, dir.File("chromium"), kBrowserW, kBrowserH,
                                testing::ChromiumMode::kWindow, "", at),
          std::vector<std::string>{"DISPLAY=" + x.DisplayName()});
    } else {
      if (!testing::WriteFirefoxProfile(dir.File("firefox"), at)) return false;
      std::vector<std::string> env = testing::FirefoxEnv();
      env.push_back("DISPLAY=" + x.DisplayName());
      env.push_back("HOME=" + dir.File("home"));
      fs::create_directories(dir.File("home"));
      browser =
          std::make_unique<testing::Child>(testing::FirefoxArgs(url, dir.File("firefox")), env);
    }
    kind = want;
    scale = at;
    if (!browser->Started()) return false;
    std::vector<unsigned long> found;
    if (!WaitFor([&] { return !(found = testing::FindWindowsByTitle("Marivo")).empty(); }, 60s))
      return false;
    window = found.front();
    if (want == Browser::kFirefox)  // Firefox takes a size of its own choosing
      Shell("xdotool windowsize --sync " + std::to_string(window) + " " + std::to_string(w) + " " +
            std::to_string(h) + " windowmove --sync " + std::to_string(window) + " 0 0");
    const std::string id = std::to_string(window);
    if (zoomIn) {
      // The page zoomed in one step, as a player may have left it.
      std::this_thread::sleep_for(1s);  // the page's first frame, before the key reaches it
      if (!BringToFront()) return false;
      Shell("xdotool key ctrl+equal");
      std::this_thread::sleep_for(500ms);
    }
    // The player brings the page to the front once it shows: the browser becomes the game
    // window anew then, and only a browser in front gets its zoom reset. Chosen when it first
    // showed, a browser slow to start could be reset before its page was there, or before the
    // zoom above, and keep that zoom for good.
    Shell("xdotool windowminimize --sync " + id + " sleep 2");
    return BringToFront();
  }

  // The browser's window activated, and in front before any key is sent to it: xdotool's
  // activation at times returns early on a failed look at the active window (it prints
  // "XGetWindowProperty[_NET_ACTIVE_WINDOW] failed"), and an address typed then could go elsewhere,
  // leaving the last case's page in the browser.
  bool BringToFront() {
    const std::string id = std::to_string(window);
    return WaitFor(
        [&] {
          Shell("xdotool windowactivate --sync " + id + " 2>/dev/null");
          const std::vector<unsigned long> active =
              testing::WindowIds(Shell("xdotool getactivewindow 2>/dev/null"));
          return !active.empty() && active.front() == window;
        },
        10s);
  }
};

Stage* stage = nullptr;

class KelvoraInBrowser : public ::testing::TestWithParam<MatrixCase> {
 protected:
  static void SetUpTestSuite() {
    if (testing::ChromiumAvailable() || testing::FirefoxAvailable()) stage = new Stage;
  }
  static void TearDownTestSuite() {
    delete stage;
    stage = nullptr;
  }
};

TEST_P(KelvoraInBrowser, FindsReadsAndPlaysByTheRules) {
  const MatrixCase c = GetParam();
  const std::string name = Name(c);
  const std::string shots = std::string(KELVORA_ARTIFACTS) + "/kelvora-browser-" + name;
  if (c.browser == Browser::kChromium && !testing::ChromiumAvailable())
    GTEST_SKIP() << "chromium is not installed";
  if (c.browser == Browser::kFirefox && !testing::FirefoxAvailable())
    GTEST_SKIP() << "firefox-esr is not installed";
  ASSERT_TRUE(stage && stage->error.empty()) << (stage ? stage->error : "no stage");
  const Clock::time_point caseStart = Clock::now();

  // A table of its own: a fresh game on the title screen, dealt by a seed of the case's own.
  const std::string seed = std::to_string(31 + std::lround(c.scale * 100) + (c.smoothed ? 7 : 0) +
                                          (c.browser == Browser::kFirefox ? 1000 : 0));
  testing::Child table({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", seed},
                       {"DISPLAY=" + stage->x.DisplayName()});
  ASSERT_TRUE(table.Started());
  const int port = testing::ReadServedPort(table);
  ASSERT_GT(port, 0);
  const std::string url =
      "http://127.0.0.1:" + std::to_string(port) + "/" + (c.smoothed ? "?smooth=1" : "");

  const std::vector<std::uint32_t> panelBefore = stage->Panel();
  const bool afterFailure = !stage->lastCasePassed;
  stage->lastCasePassed = false;
  // What a failure report says of the page: the scale the browser draws it at now.
  const auto drawnNow = [&] {
    const std::optional<testing::WindowBox> at = testing::WindowGeometry(stage->window);
    const DibImagePtr now = at ? CaptureScreen(stage->xlib.get(), *at) : nullptr;
    char text[48];
    std::snprintf(text, sizeof text, "; the page is drawn at %.3f", now ? DrawnScale(*now) : 0.0);
    return std::string(text) + stage->LogTail();
  };
  ASSERT_TRUE(stage->Show(c.browser, c.scale, url, c.zoomedIn))
      << "no browser window with the table's page";

  // It finds the page by itself: its display panel shows a hint for the new page, neither the
  // last case's nor the bare skin it shows while it has none. After a failed case the panel may
  // still show the very hint this page calls for; then auto-play turning on and playing below
  // shows that the new page was found.
  std::vector<std::uint32_t> bare;
  for (int y = 11; y < 188; y += 4)
    for (int px = 8; px < 220; px += 4) bare.push_back(PictureColour(*stage->skin, px, y));
  const bool hinted = WaitFor(
      [&] {
        const std::vector<std::uint32_t> now = stage->Panel();
        return (afterFailure || Stage::Differing(now, panelBefore) > 20) &&
               Stage::Differing(now, bare) > 20;
      },
      60s);
  stage->x.Screenshot(shots + "-start.png");
  ASSERT_TRUE(hinted) << "Kelvora never showed a hint for the page" << drawnNow();

  // AutoPlay, clicked as a player clicks it, turns on once the game is found: a click while
  // the page is being zoomed back, or has just moved, finds none and leaves auto-play off. It
  // is clicked again only while auto-play still looks off: a loaded machine may answer a click
  // after the wait, and a second click would then turn auto-play off again.
  const std::string away = "xdotool mousemove " + std::to_string(kAwayX) + " 5";
  Shell(away + " sleep 0.3");
  const auto looksOn = [&] { return stage->PlayHintShows(kPlayHintBitmaps.disabled); };
  const auto onNow = [&] {
    return std::string(looksOn() ? "; auto-play looks on" : "; auto-play looks off");
  };
  bool on = false;
  for (int attempt = 0; attempt < 8 && !on; ++attempt) {
    if (attempt > 0 && looksOn()) {  // the last click answered late
      on = true;
      break;
    }
    Click(stage->box.x + kAutoPlayX, stage->skinTop + kAutoPlayY);
    Shell(away);
    on = WaitFor(looksOn, 4s);
  }
  ASSERT_TRUE(on) << "AutoPlay did not turn on" << drawnNow();
  if (c.zoomedWhilePlaying) {
    // Drawn at a scale no search finds, the page is lost: Kelvora resets the zoom, steps it
    // down again and plays on (the keys reach the browser, which auto-play keeps in front).
    ASSERT_TRUE(WaitFor([&] { return TableCount(port, "games") >= 1; }, 3min))
        << "no first game" << drawnNow() << onNow();
    Shell("xdotool key ctrl+equal");
    stage->x.Screenshot(shots + "-zoomed.png");
  }
  const bool played = WaitFor([&] { return TableCount(port, "games") >= c.games; },
                              std::chrono::minutes(3 * c.games));
  stage->x.Screenshot(shots + ".png");
  ASSERT_TRUE(played) << TableCount(port, "games") << " games, " << TableCount(port, "clicks")
                      << " clicks" << drawnNow() << onNow();

  // The left button held still, away from both windows: after 3 s auto-play stops for good.
  // xdotool presses through the same XTest device Kelvora clicks with, so a click of Kelvora's
  // that was under way as the button went down lets it up again (a player's mouse is a device
  // of its own, which a synthetic release leaves held); the test then presses it again and
  // counts the 3 s from the last press.
  const std::string hold =
      "xdotool mousemove " + std::to_string(kAwayX) + " " + std::to_string(kAwayY) + " mousedown 1";
  Shell(hold);
  Clock::time_point pressed = Clock::now();
  const Clock::time_point holdEnd = pressed + 20s;
  while (Clock::now() - pressed < 3500ms && Clock::now() < holdEnd) {
    std::this_thread::sleep_for(100ms);
    if (stage->LeftButtonDown()) continue;
    Shell(hold);
    pressed = Clock::now();
  }
  const int clicksAtStop = TableCount(port, "clicks");
  std::this_thread::sleep_for(500ms);
  Shell("xdotool mouseup 1");
  EXPECT_TRUE(WaitFor([&] { return stage->PlayHintShows(kPlayHintBitmaps.normal); }, 2s))
      << "auto-play still runs after the button was held";
  EXPECT_FALSE(WaitFor([&] { return TableCount(port, "clicks") != clicksAtStop; }, 2s))
      << "a click reached the table after the button was held";

  const auto state = testing::TableState(port);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("offRule").get<int>(), 0) << state->dump();
  EXPECT_EQ(state->at("misses").get<int>(), 0) << state->dump();

  // The page as the browser shows it now, still: read as the table holds it, and drawn at the
  // scale expected (back at one pixel per page pixel where a zoom level undoes the screen's).
  const std::optional<testing::WindowBox> page = testing::WindowGeometry(stage->window);
  ASSERT_TRUE(page);
  const DibImagePtr picture = CaptureScreen(stage->xlib.get(), *page);
  ASSERT_TRUE(picture);
  const inspect::InspectResult read = inspect::InspectPicture(*picture);
  // The picture read, kept where it is not read as the table holds it (kelvora-inspect reads it
  // again).
  if (read.signature != state->at("signature").get<std::string>())
    picture->SaveToFile(shots + "-read.bmp");
  EXPECT_EQ(read.signature, state->at("signature").get<std::string>()) << state->dump();
  std::string hand, truth;
  for (const Card& card : read.hand)
    hand += std::to_string(card.rank) + (card.extraCard ? "x " : " ");
  for (const auto& card : state->at("hand"))
    truth +=
        std::to_string(card.at("rank").get<int>()) + (card.at("extra").get<bool>() ? "x " : " ");
  EXPECT_EQ(hand, truth);
  const double drawn = DrawnScale(*picture);
  EXPECT_NEAR(drawn, c.drawnAfter, 0.02) << "the canvas is drawn at " << drawn << stage->LogTail();

  stage->lastCasePassed = !HasFailure();
  std::printf("[ case     ] %s: %d games, %d clicks, drawn at %.3f, %.0f s\n", name.c_str(),
              state->at("games").get<int>(), state->at("clicks").get<int>(), drawn,
              std::chrono::duration<double>(Clock::now() - caseStart).count());
}

std::string CaseName(const ::testing::TestParamInfo<MatrixCase>& info) {
  return Name(info.param);
}

// Every case of a browser kind in a row, the scales rising, pixelated then smoothed (the
// smoothed page opened in the same browser); above 2 one drawing each, the other shown at the
// scale next to it. The first case is the player's page at 110 %, five games.
constexpr Browser kC = Browser::kChromium, kF = Browser::kFirefox;
INSTANTIATE_TEST_SUITE_P(
    Matrix, KelvoraInBrowser,
    ::testing::Values(
        MatrixCase{kC, 1.0, false, 1.0, 5, true}, MatrixCase{kC, 1.0, true, 1.0, 1, false},
        MatrixCase{kC, 1.25, false, 1.0, 1, false}, MatrixCase{kC, 1.25, true, 1.0, 1, false},
        MatrixCase{kC, 1.5, false, 1.0, 2, false, true}, MatrixCase{kC, 1.5, true, 1.0, 1, false},
        MatrixCase{kC, 1.75, false, 1.75, 1, false}, MatrixCase{kC, 1.75, true, 1.75, 1, false},
        MatrixCase{kC, 2.0, false, 1.0, 1, false}, MatrixCase{kC, 2.0, true, 1.0, 1, false},
        MatrixCase{kC, 2.5, false, 2.5, 1, false}, MatrixCase{kC, 3.0, true, 1.0, 1, false},
        MatrixCase{kF, 1.0, false, 1.0, 1, false}, MatrixCase{kF, 1.0, true, 1.0, 1, false},
        MatrixCase{kF, 1.25, false, 1.0, 1, false}, MatrixCase{kF, 1.25, true, 1.0, 1, false},
        MatrixCase{kF, 1.5, false, 1.5, 1, false}, MatrixCase{kF, 1.5, true, 1.5, 1, false},
        MatrixCase{kF, 1.75, false, 1.75, 1, false}, MatrixCase{kF, 1.75, true, 1.75, 1, false},
        MatrixCase{kF, 2.0, false, 1.0, 1, false}, MatrixCase{kF, 2.0, true, 1.0, 1, false},
        MatrixCase{kF, 2.5, false, 1.0, 1, false}, MatrixCase{kF, 3.0, true, 3.0, 1, false}),
    CaseName);

}  // namespace
}  // namespace kelvora
