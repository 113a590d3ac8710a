// `marivo-table window` on an Xvfb server of the test's own: the window's names and size, the
// game area drawn 1:1, and a click through XTest that the game sees.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "table/Game.h"
#include "table/Render.h"
#include "table/app/GameHost.h"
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
using kelvora::testing::Json;
using kelvora::testing::ParseJson;
using kelvora::testing::WaitFor;
using kelvora::testing::XvfbServer;

// The top-level window whose class is MarivoTable, or 0.
::Window FindTableWindow(Display* d) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  ::Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XClassHint hint{};
    if (XGetClassHint(d, children[i], &hint)) {
      if (std::strcmp(hint.res_class, "MarivoTable") == 0 &&
          std::strcmp(hint.res_name, "marivo-table") == 0)
        found = children[i];
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
  }
  if (children) XFree(children);
  return found;
}

// The window's pixels at the game area equal the renderer's picture of view.
bool ShowsArea(Display* d, ::Window w, const marivo::View& view) {
  XImage* image = XGetImage(d, w, marivo::app::kWindowAreaX, marivo::app::kWindowAreaY,
                            marivo::kAreaWidth, marivo::kAreaHeight, AllPlanes, ZPixmap);
  if (!image) return false;
  const kelvora::DibImagePtr area = marivo::RenderArea(view);
  bool same = true;
  for (int y = 0; y < marivo::kAreaHeight && same; ++y) {
    const std::uint8_t* row = area->TopRow(y);
    for (int x = 0; x < marivo::kAreaWidth && same; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      same = ((p >> 16) & 255) == row[3 * x + 2] && ((p >> 8) & 255) == row[3 * x + 1] &&
             (p & 255) == row[3 * x];
    }
  }
  XDestroyImage(image);
  return same;
}

TEST(TableAppWindow, ShowsTheGameOneToOneAndTakesClicks) {
  XvfbServer x;
  ASSERT_TRUE(x.Ok()) << x.Error();
  Child child({MARIVO_TABLE_BIN, "window", "--seed", "6", "--port", "0"},
              {"DISPLAY=" + x.DisplayName()});
  const int port = kelvora::testing::ReadServedPort(child);
  ASSERT_GT(port, 0);

  kelvora::testing::DisplayPtr display = kelvora::testing::OpenDisplay(x.DisplayName());
  ASSERT_TRUE(display);
  Display* d = display.get();
  ::Window w = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        w = FindTableWindow(d);
        XWindowAttributes a{};
        return w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
      },
      10s));
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(d, w, &name));
  EXPECT_STREQ(name, "Marivo");
  XFree(name);
  XWindowAttributes attributes{};
  XGetWindowAttributes(d, w, &attributes);
  EXPECT_GE(attributes.width, 800);
  EXPECT_GE(attributes.height, 640);

  const marivo::Game fresh(6);
  EXPECT_TRUE(WaitFor([&] { return ShowsArea(d, w, fresh.GetView()); }, 10s));

  // Only /state is served beside the window.
  EXPECT_EQ(Http(port, "GET", "/").status, 404);

  const marivo::AreaRect play = marivo::ElementRect(fresh.GetView(), 0);
  int sx = 0, sy = 0;
  ::Window child_ = 0;
  XTranslateCoordinates(
      d, w, DefaultRootWindow(d), marivo::app::kWindowAreaX + (play.left + play.right) / 2,
      marivo::app::kWindowAreaY + (play.top + play.bottom) / 2, &sx, &sy, &child_);
  XTestFakeMotionEvent(d, -1, sx, sy, CurrentTime);
  XFlush(d);
  // The mouse over PLAY lights it, as the game draws a hovered element.
  marivo::Game hovered = fresh;
  hovered.Hover({(play.left + play.right) / 2, (play.top + play.bottom) / 2});
  ASSERT_TRUE(hovered.GetView().highlighted[0]);
  EXPECT_TRUE(WaitFor([&] { return ShowsArea(d, w, hovered.GetView()); }, 10s));
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);

  int kind = 0;
  EXPECT_TRUE(WaitFor(
      [&] {
        const auto state = ParseJson(Http(port, "GET", "/state").body);
        kind = state ? state->at("kind").get<int>() : 0;
        return kind == marivo::kKindLobby;
      },
      10s))
      << "kind " << kind;
  const auto state = ParseJson(Http(port, "GET", "/state").body);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("misses").get<int>(), 0);
  EXPECT_EQ(state->at("offRule").get<int>(), 0);
}

}  // namespace
