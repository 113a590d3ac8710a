// Window queries on a real X server, without a window manager and under openbox: the list front
// to back, names, rectangles with the frame, state, parents, the window under a point, focus,
// and a window that vanished.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "platform/x11/X11Desktop.h"
#include "tests/support/TestWindow.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

using testing::DisplayPtr;
using testing::TestWindow;
using testing::WaitFor;
using testing::XvfbServer;

// The ids of wanted in the order they appear in list.
std::vector<WindowId> OrderOf(const std::vector<WindowId>& list,
                              const std::vector<const TestWindow*>& wanted) {
  // Windows in list that are not in wanted, such as the manager's own, are skipped, so a
  // comparison sees only the stacking of the test's windows. An id listed twice comes out twice
  // and fails the comparison.
  std::vector<WindowId> out;
  for (WindowId w : list) {
    for (const TestWindow* t : wanted) {
      if (t->Id() == w) out.push_back(w);
    }
  }
  return out;
}

// The parameter says whether openbox runs: false picks the plain server, true the managed one. The
// servers are shared by the suite's tests, while both connections are opened anew for each test.
class WindowsTest : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() {
    plain_ = new XvfbServer({.width = 1280, .height = 1024});
    managed_ = new XvfbServer({.width = 1280, .height = 1024, .windowManager = true});
  }
  static void TearDownTestSuite() {
    delete plain_;
    delete managed_;
  }
  void SetUp() override {
    XvfbServer& server = Server();
    ASSERT_TRUE(server.Ok()) << server.Error();
    // The test makes its windows over this connection and the desktop under test opens another.
    // The server keeps no order between two connections, so a request made here must be synced
    // before the desktop can be expected to see its effect.
    dpy_.reset(XOpenDisplay(server.DisplayName().c_str()));
    ASSERT_TRUE(dpy_);
    desktop_ = X11Desktop::Open(server.DisplayName().c_str());
    ASSERT_TRUE(desktop_);
  }
  bool Managed() const { return GetParam(); }
  XvfbServer& Server() { return Managed() ? *managed_ : *plain_; }
  WindowService& Windows() { return desktop_->Windows(); }

  static XvfbServer* plain_;
  static XvfbServer* managed_;
  DisplayPtr dpy_;
  std::unique_ptr<X11Desktop> desktop_;
};
XvfbServer* WindowsTest::plain_ = nullptr;
XvfbServer* WindowsTest::managed_ = nullptr;

TEST_P(WindowsTest, ListIsFrontToBackAndFollowsRaising) {
  // Each window is 50 pixels right of and below the one before, so all three overlap while a keeps
  // a strip at its top left that the others leave free.
  TestWindow a(dpy_.get(), 50, 60, 300, 200), b(dpy_.get(), 100, 110, 300, 200),
      c(dpy_.get(), 150, 160, 300, 200);
  for (TestWindow* w : {&a, &b, &c}) ASSERT_TRUE(w->Map(Managed()));
  const std::vector<const TestWindow*> ours{&a, &b, &c};
  // Waited for rather than checked once, since with a window manager the stacking is changed by
  // another process in its own time.
  EXPECT_TRUE(WaitFor([&] {
    return OrderOf(Windows().TopLevelWindows(), ours) ==
           std::vector<WindowId>{c.Id(), b.Id(), a.Id()};
  }));
  // Raised through the desktop (the window manager's activation when one runs).
  Windows().Activate(a.Id());
  // Only a moves: c and b keep their order behind it.
  EXPECT_TRUE(WaitFor([&] {
    return OrderOf(Windows().TopLevelWindows(), ours) ==
           std::vector<WindowId>{a.Id(), c.Id(), b.Id()};
  }));
  EXPECT_TRUE(WaitFor([&] { return Windows().Foreground() == a.Id(); }));
  // Raised by someone else.
  XRaiseWindow(dpy_.get(), b.Id());
  // Without the sync the raise could still sit in this connection's output buffer while the
  // desktop asks.
  XSync(dpy_.get(), False);
  EXPECT_TRUE(WaitFor([&] {
    return OrderOf(Windows().TopLevelWindows(), ours) ==
           std::vector<WindowId>{b.Id(), a.Id(), c.Id()};
  }));
  // The window under a point is the front one, and never a frame.
  EXPECT_EQ(Windows().WindowAtPoint({160, 170}), b.Id());
  // Inside a, which was placed at 50,60, but left of and above b, placed at 100,110.
  EXPECT_EQ(Windows().WindowAtPoint({60, 70}), a.Id());
  // On the 1280 by 1024 screen but outside all three windows: the answer is no window, not the
  // root.
  EXPECT_EQ(Windows().WindowAtPoint({1270, 1010}), kNoWindow);
}

TEST_P(WindowsTest, TitleClassAndRectangle) {
  TestWindow w(dpy_.get(), 300, 200, 640, 480);
  w.SetNetName("Marivo \xE2\x80\x93 Zentro");
  w.SetLegacyName("Caf\xE9");
  w.SetClass("chromium", "Chromium");
  ASSERT_TRUE(w.Map(Managed()));
  // The window has both names, and the UTF-8 one wins over the legacy one.
  EXPECT_EQ(Windows().Title(w.Id()), "Marivo \xE2\x80\x93 Zentro");
  EXPECT_EQ(Windows().ClassName(w.Id()), "Chromium");
  // Never mapped and given no class: the title must be readable all the same, and the missing
  // class reads as an empty string.
  TestWindow legacy(dpy_.get(), 10, 10, 100, 100);
  legacy.SetLegacyName("Caf\xE9");
  EXPECT_EQ(Windows().Title(legacy.Id()), "Caf\xC3\xA9");  // Latin-1 turned into UTF-8
  EXPECT_EQ(Windows().ClassName(legacy.Id()), "");

  Rect r;
  ASSERT_TRUE(Windows().GetRect(w.Id(), r));
  if (!Managed()) {
    // Right and bottom are exclusive: 300 + 640 = 940 and 200 + 480 = 680.
    EXPECT_EQ(r, (Rect{300, 200, 940, 680}));
  } else {
    // The frame: the root's child holding the client, measured by the server itself.
    Window frame = w.Id(), root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    // Climbs until the parent is the root, which leaves frame as the root's direct child. Xlib
    // allocates a child list for each query: the loop frees those of the steps it climbs, and the
    // one that ends it is freed after.
    while (XQueryTree(dpy_.get(), frame, &root, &parent, &kids, &n) && parent != root) {
      if (kids) XFree(kids);
      frame = parent;
    }
    if (kids) XFree(kids);
    ASSERT_NE(frame, w.Id()) << "openbox reparents its clients";
    int x = 0, y = 0;
    unsigned fw = 0, fh = 0, border = 0, depth = 0;
    ASSERT_TRUE(XGetGeometry(dpy_.get(), frame, &root, &x, &y, &fw, &fh, &border, &depth));
    // X reports the width and height without the border but x and y at its outer corner, so the
    // border counts twice in each direction.
    EXPECT_EQ(r, (Rect{x, y, x + int(fw + 2 * border), y + int(fh + 2 * border)}));
    EXPECT_GT(r.Width(), 640);
    EXPECT_GT(r.Height(), 480);
    // A point on the title bar belongs to the client.
    EXPECT_EQ(Windows().WindowAtPoint({(r.left + r.right) / 2, r.top + 2}), w.Id());
  }
}

TEST_P(WindowsTest, ParentsDescendantsAndPointsInsideAWindow) {
  TestWindow top(dpy_.get(), 400, 300, 200, 200);
  ASSERT_TRUE(top.Map(Managed()));
  // Positions are relative to the parent: q1 covers 10 to 90 in top, r starts at 10 + 5 = 15 and
  // ends at 35, and q2 covers 100 to 150.
  TestWindow q1(dpy_.get(), 10, 10, 80, 80, top.Id());
  TestWindow r(dpy_.get(), 5, 5, 20, 20, q1.Id());
  TestWindow q2(dpy_.get(), 100, 100, 50, 50, top.Id());
  for (TestWindow* w : {&q1, &r, &q2}) ASSERT_TRUE(w->Map());
  // An input-only window over everything is not a window one sees.
  XSetWindowAttributes none{};
  const Window glass = XCreateWindow(dpy_.get(), top.Id(), 0, 0, 200, 200, 0, 0, InputOnly,
                                     CopyFromParent, 0, &none);
  XMapWindow(dpy_.get(), glass);
  XSync(dpy_.get(), False);

  // Front to back, each window followed by its own descendants: glass was created last and so lies
  // on top, and r comes right after q1. Input-only windows are listed here although the point
  // queries below pass through them.
  EXPECT_EQ(Windows().Descendants(top.Id()),
            (std::vector<WindowId>{glass, q2.Id(), q1.Id(), r.Id()}));
  EXPECT_EQ(Windows().Parent(r.Id()), q1.Id());
  EXPECT_EQ(Windows().Parent(q1.Id()), top.Id());
  EXPECT_EQ(Windows().Parent(top.Id()), kNoWindow);  // also when a frame holds it
  Rect tr;
  ASSERT_TRUE(Windows().GetRect(top.Id(), tr));
  Rect rr;
  ASSERT_TRUE(Windows().GetRect(r.Id(), rr));
  // The screen position of top's client area. A frame shifts it by an amount not known beforehand,
  // so under the manager it is worked back from r, 15 pixels in. There the next check pins only
  // r's size of 20 by 20.
  const int cx = Managed() ? rr.left - 15 : 400, cy = Managed() ? rr.top - 15 : 300;
  EXPECT_EQ(rr, (Rect{cx + 15, cy + 15, cx + 35, cy + 35}));
  EXPECT_EQ(Windows().WindowAtPoint({cx + 20, cy + 20}), r.Id());
  // Past q1's edge at 10 but short of r's at 15.
  EXPECT_EQ(Windows().WindowAtPoint({cx + 12, cy + 12}), q1.Id());
  // The last pixel of q2, which ends before 150; one further on each axis belongs to top again.
  EXPECT_EQ(Windows().WindowAtPoint({cx + 149, cy + 149}), q2.Id());
  EXPECT_EQ(Windows().WindowAtPoint({cx + 150, cy + 150}), top.Id());
  EXPECT_EQ(Windows().WindowAtPoint({cx + 199, cy + 5}), top.Id());
  XDestroyWindow(dpy_.get(), glass);
  XSync(dpy_.get(), False);
}

TEST_P(WindowsTest, TypesAndOwnership) {
  // The order of the types matters: an override type ahead of NORMAL still counts as normal, while
  // UTILITY ahead of NORMAL does not.
  struct Case {
    std::initializer_list<const char*> types;
    bool normal;
  } cases[] = {
      {{}, true},
      {{"_NET_WM_WINDOW_TYPE_NORMAL"}, true},
      {{"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_NORMAL"}, true},
      {{"_NET_WM_WINDOW_TYPE_DOCK"}, false},
      {{"_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_NORMAL"}, false},
      {{"_NET_WM_WINDOW_TYPE_TOOLTIP"}, false},
      {{"_NET_WM_WINDOW_TYPE_POPUP_MENU"}, false},
      {{"_NET_WM_WINDOW_TYPE_SPLASH"}, false},
  };
  for (const Case& c : cases) {
    TestWindow w(dpy_.get(), 0, 0, 10, 10);
    // The first case leaves the property unset, and a window without a type counts as normal.
    if (c.types.size()) w.SetAtoms("_NET_WM_WINDOW_TYPE", c.types);
    EXPECT_EQ(Windows().IsNormalType(w.Id()), c.normal) << *c.types.begin();
  }
  TestWindow mine(dpy_.get(), 0, 0, 10, 10), other(dpy_.get(), 0, 0, 10, 10),
      unmarked(dpy_.get(), 0, 0, 10, 10);
  mine.SetCardinal("_NET_WM_PID", static_cast<unsigned long>(getpid()));
  // Only has to differ from this process's id; no process with that number need exist.
  other.SetCardinal("_NET_WM_PID", static_cast<unsigned long>(getpid()) + 1);
  // Carries no process id itself, so it can be recognised as ours only through its parent.
  TestWindow inner(dpy_.get(), 0, 0, 5, 5, mine.Id());
  EXPECT_TRUE(Windows().IsOwnWindow(mine.Id()));
  EXPECT_TRUE(Windows().IsOwnWindow(inner.Id()));
  EXPECT_FALSE(Windows().IsOwnWindow(other.Id()));
  EXPECT_FALSE(Windows().IsOwnWindow(unmarked.Id()));
}

TEST_P(WindowsTest, VisibilityAndMinimising) {
  TestWindow w(dpy_.get(), 500, 400, 300, 300);
  // Created but not yet mapped: it exists without being visible.
  EXPECT_TRUE(Windows().Exists(w.Id()));
  EXPECT_FALSE(Windows().IsVisible(w.Id()));
  ASSERT_TRUE(w.Map(Managed()));
  EXPECT_TRUE(Windows().IsVisible(w.Id()));
  EXPECT_FALSE(Windows().IsMinimised(w.Id()));
  if (Managed()) {
    // Xlib only sends the root a message asking for this, and a window manager has to act on it.
    // That is why the plain server's branch unmaps the window instead.
    XIconifyWindow(dpy_.get(), w.Id(), DefaultScreen(dpy_.get()));
    XSync(dpy_.get(), False);
    EXPECT_TRUE(WaitFor([&] { return Windows().IsMinimised(w.Id()); }));
    EXPECT_TRUE(WaitFor([&] { return !Windows().IsVisible(w.Id()); }));
    // Still listed (as EnumWindows would), and brought back by activation.
    const auto list = Windows().TopLevelWindows();
    EXPECT_NE(std::ranges::find(list, w.Id()), list.end());
    Windows().Activate(w.Id());
    EXPECT_TRUE(WaitFor([&] { return Windows().IsVisible(w.Id()); }));
    EXPECT_FALSE(Windows().IsMinimised(w.Id()));
  } else {
    XUnmapWindow(dpy_.get(), w.Id());
    XSync(dpy_.get(), False);
    // No waiting here: the sync has made the server carry out the unmap, and no manager takes
    // part.
    EXPECT_FALSE(Windows().IsVisible(w.Id()));
    const auto list = Windows().TopLevelWindows();
    EXPECT_EQ(std::ranges::find(list, w.Id()), list.end()) << "only mapped windows are listed";
  }
}

TEST_P(WindowsTest, VanishedWindowAnswersEmpty) {
  TestWindow w(dpy_.get(), 20, 20, 600, 500);
  w.SetNetName("Going");
  ASSERT_TRUE(w.Map(Managed()));
  const WindowId id = w.Id();
  w.Destroy();
  // A window that did exist, an id no client was given, and a 40-bit value that does not fit X's
  // 32-bit ids.
  for (WindowId gone : {id, WindowId{0x1FFFFFF0}, WindowId{0xFFFFFFFFFFull}}) {
    SCOPED_TRACE(gone);
    WindowService& ws = Windows();
    EXPECT_FALSE(ws.Exists(gone));
    EXPECT_FALSE(ws.IsVisible(gone));
    EXPECT_FALSE(ws.IsMinimised(gone));
    EXPECT_FALSE(ws.IsNormalType(gone));
    EXPECT_EQ(ws.Title(gone), "");
    EXPECT_EQ(ws.ClassName(gone), "");
    // Recognisable values, to show that a failed GetRect leaves the caller's rectangle untouched.
    Rect r{1, 2, 3, 4};
    EXPECT_FALSE(ws.GetRect(gone, r));
    EXPECT_EQ(r, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(ws.Parent(gone), kNoWindow);
    EXPECT_TRUE(ws.Descendants(gone).empty());
    EXPECT_FALSE(ws.IsOwnWindow(gone));
    // Returns nothing to check. An untrapped X error would end the process through Xlib's default
    // handler, so getting past this call is the test.
    ws.Activate(gone);
  }
  // The connection is still good for everything else.
  EXPECT_FALSE(desktop_->ConnectionLost());
  EXPECT_TRUE(Windows().Exists(Windows().Root()));
  EXPECT_TRUE(desktop_->Screen().CaptureScreen(0, 0, 9, 9));
}

// The names replace the parameter's index, so a test ends in /NoWm or /Openbox.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutWindowManager, WindowsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWm"; });

// The server goes away under an open desktop: every service answers empty, nothing exits.
TEST(ServerLoss, ServicesAnswerEmptyAfterTheServerHasGone) {
  // A server of its own, since killing a shared one would break the other tests.
  XvfbServer server({.width = 320, .height = 240});
  ASSERT_TRUE(server.Ok()) << server.Error();
  auto desktop = X11Desktop::Open(server.DisplayName().c_str());
  ASSERT_TRUE(desktop);
  // Read while the server still runs, so that Exists is later asked about an id that was valid.
  const WindowId root = desktop->Windows().Root();
  server.Kill();
  // The first request after the kill; the loss is checked only once this call has had the chance
  // to meet it.
  EXPECT_TRUE(desktop->Windows().TopLevelWindows().empty());
  EXPECT_TRUE(desktop->ConnectionLost());
  EXPECT_FALSE(desktop->Windows().Exists(root));
  EXPECT_EQ(desktop->Windows().Foreground(), kNoWindow);
  EXPECT_EQ(desktop->Input().CursorPos(), (Point{0, 0}));
  desktop->Input().MoveCursor(5, 5);
  // Even now a picture comes back rather than null, and its first byte is zero.
  auto pic = desktop->Screen().CaptureScreen(0, 0, 3, 3);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->TopRow(0)[0], 0);
  desktop.reset();  // closing a broken connection is fine too
  EXPECT_FALSE(X11Desktop::Open(server.DisplayName().c_str()));
}

// A toolkit that opens its own connection after us replaces Xlib's process-wide handler: our
// queries still trap their own errors, and the toolkit's errors still reach its handler.
int toolkitErrors = 0;
// Counts and returns, where Xlib's default handler would end the process. Xlib ignores the
// returned value.
int CountToolkitError(Display*, XErrorEvent*) {
  ++toolkitErrors;
  return 0;
}

TEST(ErrorHandlers, AToolkitStartedLaterKeepsItsOwnErrors) {
  XvfbServer server({.width = 320, .height = 240});
  ASSERT_TRUE(server.Ok()) << server.Error();
  auto desktop = X11Desktop::Open(server.DisplayName().c_str());
  ASSERT_TRUE(desktop);
  DisplayPtr toolkit(XOpenDisplay(server.DisplayName().c_str()));
  ASSERT_TRUE(toolkit);
  // Installed after the desktop was opened, as a toolkit would do it, so it displaces whatever
  // handler was in place.
  XErrorHandler before = XSetErrorHandler(CountToolkitError);
  const Window gone = 0x1FFFFFF0;
  EXPECT_FALSE(desktop->Windows().Exists(gone));
  EXPECT_EQ(desktop->Windows().Title(gone), "");
  // Both failed queries above were trapped by the desktop and never reached the toolkit's handler.
  EXPECT_EQ(toolkitErrors, 0);
  XMapWindow(toolkit.get(), gone);
  // Mapping has no reply, so its error arrives only with this round trip: one bad request, one
  // count.
  XSync(toolkit.get(), False);
  EXPECT_EQ(toolkitErrors, 1);
  // The handler is process-wide, so later tests would otherwise run with the counting one.
  XSetErrorHandler(before);
}

}  // namespace
}  // namespace kelvora
