// XTest input on a real X server: clicks land on the intended pixel, the cursor goes back,
// button and key state follow what was sent, and swapped buttons are seen.
#include <gtest/gtest.h>

#include "platform/x11/X11Desktop.h"
#include "tests/support/TestWindow.h"
#include "tests/support/XvfbServer.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kelvora {
namespace {

using testing::DisplayPtr;
using testing::TestWindow;
using testing::WaitFor;
using testing::XvfbServer;

class InputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new XvfbServer({.width = 1280, .height = 1024});
    ASSERT_TRUE(server_->Ok()) << server_->Error();
  }
  static void TearDownTestSuite() { delete server_; }
  void SetUp() override {
    ASSERT_TRUE(server_->Ok());
    dpy_.reset(XOpenDisplay(server_->DisplayName().c_str()));
    ASSERT_TRUE(dpy_);
    desktop_ = X11Desktop::Open(server_->DisplayName().c_str());
    ASSERT_TRUE(desktop_);
    ASSERT_TRUE(desktop_->HasXTest());
  }

  static XvfbServer* server_;
  DisplayPtr dpy_;
  std::unique_ptr<X11Desktop> desktop_;
};
XvfbServer* InputTest::server_ = nullptr;

TEST_F(InputTest, ClickLandsOnTheIntendedPixelAndTheCursorReturns) {
  TestWindow win(dpy_.get(), 200, 150, 100, 80);
  ASSERT_TRUE(win.Map());
  InputService& input = desktop_->Input();
  input.MoveCursor(900, 700);
  ASSERT_TRUE(WaitFor([&] { return input.CursorPos() == Point{900, 700}; }));
  const Point home = input.CursorPos();

  struct Case {
    int x, y;
    MouseButton button;
    unsigned xButton;
  } cases[] = {{37, 21, MouseButton::Left, 1},
               {0, 0, MouseButton::Left, 1},
               {99, 79, MouseButton::Right, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    input.MoveCursor(200 + c.x, 150 + c.y);
    input.SendButton(c.button, true);
    input.SendButton(c.button, false);
    XEvent press, release;
    ASSERT_TRUE(win.WaitEvent(ButtonPress, press));
    ASSERT_TRUE(win.WaitEvent(ButtonRelease, release));
    EXPECT_EQ(press.xbutton.x, c.x);
    EXPECT_EQ(press.xbutton.y, c.y);
    EXPECT_EQ(press.xbutton.button, c.xButton);
    EXPECT_EQ(release.xbutton.button, c.xButton);
    EXPECT_EQ(input.CursorPos(), (Point{200 + c.x, 150 + c.y}));
  }
  input.MoveCursor(home.x, home.y);
  EXPECT_TRUE(WaitFor([&] { return input.CursorPos() == home; }));
}

TEST_F(InputTest, ButtonAndKeyStateFollowWhatWasSent) {
  InputService& input = desktop_->Input();
  for (MouseButton b : {MouseButton::Left, MouseButton::Right}) {
    const MouseButton other = b == MouseButton::Left ? MouseButton::Right : MouseButton::Left;
    input.SendButton(b, true);
    EXPECT_TRUE(WaitFor([&] { return input.IsButtonDown(b); }));
    EXPECT_FALSE(input.IsButtonDown(other));
    input.SendButton(b, false);
    EXPECT_TRUE(WaitFor([&] { return !input.IsButtonDown(b); }));
  }
  for (Key k : {Key::Control, Key::Zero, Key::Minus, Key::Grave}) {
    SCOPED_TRACE(static_cast<int>(k));
    EXPECT_FALSE(input.IsKeyDown(k));
    input.SendKey(k, true);
    EXPECT_TRUE(WaitFor([&] { return input.IsKeyDown(k); }));
    input.SendKey(k, false);
    EXPECT_TRUE(WaitFor([&] { return !input.IsKeyDown(k); }));
  }
  // Control counts for either Control key.
  const KeyCode right = XKeysymToKeycode(dpy_.get(), XK_Control_R);
  ASSERT_NE(right, 0);
  XTestFakeKeyEvent(dpy_.get(), right, True, CurrentTime);
  XSync(dpy_.get(), False);
  EXPECT_TRUE(WaitFor([&] { return input.IsKeyDown(Key::Control); }));
  XTestFakeKeyEvent(dpy_.get(), right, False, CurrentTime);
  XSync(dpy_.get(), False);
  EXPECT_TRUE(WaitFor([&] { return !input.IsKeyDown(Key::Control); }));
}

TEST_F(InputTest, SwappedButtonsAreSeenAndStateStaysPhysical) {
  InputService& input = desktop_->Input();
  EXPECT_FALSE(input.ButtonsSwapped());
  unsigned char map[256];
  const int n = XGetPointerMapping(dpy_.get(), map, sizeof map);
  ASSERT_GE(n, 3);
  std::swap(map[0], map[2]);
  ASSERT_EQ(XSetPointerMapping(dpy_.get(), map, n), MappingSuccess);
  XSync(dpy_.get(), False);
  EXPECT_TRUE(input.ButtonsSwapped());
  // The physical left button, now the secondary one, still reads as the left button.
  input.SendButton(MouseButton::Left, true);
  EXPECT_TRUE(WaitFor([&] { return input.IsButtonDown(MouseButton::Left); }));
  EXPECT_FALSE(input.IsButtonDown(MouseButton::Right));
  input.SendButton(MouseButton::Left, false);
  EXPECT_TRUE(WaitFor([&] { return !input.IsButtonDown(MouseButton::Left); }));
  std::swap(map[0], map[2]);
  ASSERT_EQ(XSetPointerMapping(dpy_.get(), map, n), MappingSuccess);
  XSync(dpy_.get(), False);
  EXPECT_FALSE(input.ButtonsSwapped());
}

TEST_F(InputTest, PlatformSeamCarriesTheDesktop) {
  ScopedPlatform scoped(desktop_->AsPlatform());
  Platform& p = ThePlatform();
  ASSERT_TRUE(p.windows && p.screen && p.input && p.clock && p.random && p.events && p.system);
  EXPECT_EQ(p.screen->ScreenWidth(), 1280);
  EXPECT_EQ(p.windows->Root(), DefaultRootWindow(dpy_.get()));
  p.input->MoveCursor(10, 20);
  EXPECT_TRUE(WaitFor([&] { return p.input->CursorPos() == Point{10, 20}; }));
}

}  // namespace
}  // namespace kelvora
