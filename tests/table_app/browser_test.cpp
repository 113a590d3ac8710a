// The served page in Chromium (headless): the canvas shows the game area pixel for pixel at its
// place on the page.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "image/DibImageBMP.h"
#include "table/Game.h"
#include "table/Render.h"
#include "table/app/GameHost.h"
#include "tests/support/Chromium.h"
#include "tests/support/Http.h"
#include "tests/support/Json.h"
#include "tests/support/Process.h"
#include "tests/support/XDisplay.h"
#include "tests/support/XvfbServer.h"

// Xlib last: its macros (None, Bool, ...) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace std::chrono_literals;
using kelvora::testing::Child;
using kelvora::testing::Http;

// Runs the table server as a child process with a fixed seed, points a browser at its page and
// compares what the browser shows with a picture rendered in the test itself. Each test keeps a
// second Game built from the same seed and gives it the same click as the served one, so its view
// tells what the page should show. The first test compares a screenshot file; the second reads
// pixels from a virtual X display, where FindArea locates the canvas, and clicks with synthetic
// mouse events.
constexpr int kCanvasX = 8;  // the page's fixed margin
constexpr int kCanvasY = 8;

TEST(TableAppBrowser, PageDrawsTheFrameOneToOne) {
  if (!kelvora::testing::ChromiumAvailable()) GTEST_SKIP() << "chromium is not installed";
  // Port 0 leaves the choice of port to the system, so the number has to be read from the child
  // before any request. The seed must equal the one given to fresh and expected, or the pictures
  // would come from different games.
  Child server({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", "21"});
  const int port = kelvora::testing::ReadServedPort(server);
  ASSERT_GT(port, 0);
  // Show the lobby, so that the page draws a frame after a change, not only the first one.
  const marivo::Game fresh(21);
  // Element 0 of the title view is the one whose click opens the lobby. The click lands two pixels
  // inside its top-left corner.
  const marivo::AreaRect play = marivo::ElementRect(fresh.GetView(), 0);
  ASSERT_EQ(Http(port, "POST", "/click",
                 "{\"x\":" + std::to_string(play.left + 2) +
                     ",\"y\":" + std::to_string(play.top + 2) + "}")
                .status,
            200);
  // This mirror gets the very click that was posted, so its view is the lobby the page should
  // show.
  marivo::Game expected(21);
  expected.Click({play.left + 2, play.top + 2}, 0);

  // The process id in the name keeps runs at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("table_app_browser_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "shot.png").string();
  const std::string bmp = (dir / "shot.bmp").string();
  Child chromium(kelvora::testing::ChromiumArgs("http://127.0.0.1:" + std::to_string(port) + "/",
                                                (dir / "profile").string(), 800, 640,
                                                kelvora::testing::ChromiumMode::kScreenshot, png));
  ASSERT_EQ(chromium.Finish(nullptr, 90s), 0);
  // ReadBmpFile needs a BMP, and the comparison below steps three bytes per pixel. TrueColor keeps
  // the converter from writing a palette image when the page has few colours.
  Child convert({"/usr/bin/convert", png, "-type", "TrueColor", "BMP3:" + bmp});
  ASSERT_EQ(convert.Finish(nullptr, 30s), 0);
  // The picture is in memory before its folder is deleted, and the null check waits until after
  // the deletion, so an unreadable file does not leave the folder behind.
  const kelvora::DibImagePtr shot = kelvora::ReadBmpFile(bmp);
  {
    std::error_code ignored;  // a browser child may still be writing; leftovers are harmless
    std::filesystem::remove_all(dir, ignored);
  }
  ASSERT_TRUE(shot);
  // The loop below computes raw pointers into the screenshot's rows, so the whole canvas must lie
  // inside it first.
  ASSERT_GE(shot->Width(), kCanvasX + marivo::kAreaWidth);
  ASSERT_GE(shot->Height(), kCanvasY + marivo::kAreaHeight);

  const kelvora::DibImagePtr area = marivo::RenderArea(expected.GetView());
  // Counting gives one failure with a total instead of one per pixel. Area pixel (0, 0) is
  // compared with screenshot pixel (8, 8).
  int mismatches = 0;
  for (int y = 0; y < marivo::kAreaHeight; ++y)
    for (int x = 0; x < marivo::kAreaWidth; ++x)
      if (std::memcmp(shot->TopRow(kCanvasY + y) + 3 * (kCanvasX + x), area->TopRow(y) + 3 * x,
                      3) != 0)
        ++mismatches;
  EXPECT_EQ(mismatches, 0);
  // The margin shows the page colour.
  const std::uint8_t* corner = shot->TopRow(2) + 3 * 2;
  // Pixels are stored blue, green, red, so index 2 is red. The sampled pixel (2, 2) lies inside
  // the 8-pixel margin.
  EXPECT_EQ(corner[2], marivo::app::kPageRed);
  EXPECT_EQ(corner[1], marivo::app::kPageGreen);
  EXPECT_EQ(corner[0], marivo::app::kPageBlue);
}

// Where the screen shows the game area of view (its top-left pixel), found by its pixels.
std::optional<std::pair<int, int>> FindArea(Display* d, const marivo::View& view) {
  const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
  XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(sw),
                            static_cast<unsigned>(sh), AllPlanes, ZPixmap);
  // Without a screen image the answer is the same as for an area not found, so a polling caller
  // simply tries again.
  if (!image) return std::nullopt;
  const kelvora::DibImagePtr area = marivo::RenderArea(view);
  // Takes red from bits 16 to 23 of the X pixel, green from 8 to 15 and blue from 0 to 7, while
  // the rendered row has blue first.
  const auto same = [&](int sx, int sy, int x, int y) {
    const unsigned long p = XGetPixel(image, sx + x, sy + y);
    const std::uint8_t* want = area->TopRow(y) + 3 * x;
    return ((p >> 16) & 255) == want[2] && ((p >> 8) & 255) == want[1] && (p & 255) == want[0];
  };
  std::optional<std::pair<int, int>> found;
  // Tries only places where the whole area fits on the screen, row by row, and stops at the first
  // match; an area cut by the screen edge is not found.
  for (int sy = 0; sy + marivo::kAreaHeight <= sh && !found; ++sy)
    for (int sx = 0; sx + marivo::kAreaWidth <= sw && !found; ++sx) {
      bool match = true;
      // Tests 64 points along a diagonal, up to (693, 504), before the full comparison, since a
      // full comparison at every screen position would be slow. These points must stay inside the
      // area if its size changes.
      for (int k = 0; k < 64 && match; ++k) match = same(sx, sy, k * 11, k * 8);
      for (int y = 0; y < marivo::kAreaHeight && match; ++y)
        for (int x = 0; x < marivo::kAreaWidth && match; ++x) match = same(sx, sy, x, y);
      if (match) found = std::pair{sx, sy};
    }
  XDestroyImage(image);
  return found;
}

TEST(TableAppBrowser, APersonsClickOnThePageReachesTheGame) {
  if (!kelvora::testing::ChromiumAvailable()) GTEST_SKIP() << "chromium is not installed";
  // Declared before the browser and the X connection, so it is destroyed after them.
  kelvora::testing::XvfbServer x({.width = 1280, .height = 1024, .windowManager = true});
  ASSERT_TRUE(x.Ok()) << x.Error();
  Child server({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", "33"});
  const int port = kelvora::testing::ReadServedPort(server);
  ASSERT_GT(port, 0);
  const auto dir = std::filesystem::temp_directory_path() /
                   ("table_app_browser_x_" + std::to_string(::getpid()));
  Child chromium(kelvora::testing::ChromiumArgs("http://127.0.0.1:" + std::to_string(port) + "/",
                                                (dir / "profile").string(), 1000, 800,
                                                kelvora::testing::ChromiumMode::kApp),
                 {"DISPLAY=" + x.DisplayName()});

  kelvora::testing::DisplayPtr display = kelvora::testing::OpenDisplay(x.DisplayName());
  ASSERT_TRUE(display);
  Display* d = display.get();
  marivo::Game expected(33);
  std::optional<std::pair<int, int>> at;
  // Each attempt stores its result in at, so once this assertion passes the position can be
  // dereferenced below.
  ASSERT_TRUE(kelvora::testing::WaitFor(
      [&] { return (at = FindArea(d, expected.GetView())).has_value(); }, 60s))
      << "the title screen never showed 1:1";

  const marivo::AreaRect play = marivo::ElementRect(expected.GetView(), 0);
  const marivo::AreaPoint p{(play.left + play.right) / 2, (play.top + play.bottom) / 2};
  // The position is relative to the root window, so the area's place on the screen is added to the
  // point within the area. Screen -1 means the one the pointer is on.
  XTestFakeMotionEvent(d, -1, at->first + p.x, at->second + p.y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  // Xlib buffers requests, and the next wait only talks HTTP. Without the flush the click could
  // stay in the buffer until that wait runs out.
  XFlush(d);
  expected.Click(p, 0);
  EXPECT_TRUE(kelvora::testing::WaitFor(
      [&] {
        const auto state = kelvora::testing::ParseJson(Http(port, "GET", "/state").body);
        return state && state->at("kind").get<int>() == marivo::kKindLobby;
      },
      10s));
  // The page fetched the new picture and shows it at the same place.
  EXPECT_TRUE(kelvora::testing::WaitFor(
      [&] {
        // expected has already taken the click, so this looks for the lobby picture, and it must
        // not have moved from where the title was.
        const auto now = FindArea(d, expected.GetView());
        return now && *now == *at;
      },
      10s));
  // The browser is stopped before its profile folder is removed, since it writes there while
  // running.
  chromium.Stop();
  {
    std::error_code ignored;  // a browser child may still be writing; leftovers are harmless
    std::filesystem::remove_all(dir, ignored);
  }
}

}  // namespace
