// Screen capture on a real X server: exact pixels through MIT-SHM and XGetImage, black for the
// parts of a rectangle off the screen, and the pixel layouts of other server depths.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/x11/X11Desktop.h"
#include "tests/support/TestWindow.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

using testing::DisplayPtr;
using testing::DistinctPixel;
using testing::TestWindow;
using testing::XvfbServer;

std::uint32_t PixelAt(const DibImage& pic, int x, int yFromTop) {
  const std::uint8_t* p = pic.TopRow(yFromTop) + x * 3;
  return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

// Compares pic against expected(x, y) for every pixel, reporting the first difference.
template <typename F>
::testing::AssertionResult PictureIs(const DibImage& pic, int w, int h, F expected) {
  if (pic.Width() != w || pic.Height() != h || pic.BitsPerPixel() != 24) {
    return ::testing::AssertionFailure()
           << "size " << pic.Width() << "x" << pic.Height() << "x" << pic.BitsPerPixel();
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t want = expected(x, y), got = PixelAt(pic, x, y);
      if (want != got) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                             << got << ", expected " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class CaptureTest : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() {
    server_ = new XvfbServer({.width = 1280, .height = 1024});
    ASSERT_TRUE(server_->Ok()) << server_->Error();
    dpy_ = XOpenDisplay(server_->DisplayName().c_str());
  }
  static void TearDownTestSuite() {
    if (dpy_) XCloseDisplay(dpy_);
    delete server_;
  }
  void SetUp() override {
    ASSERT_TRUE(server_->Ok());
    desktop_ = X11Desktop::Open(server_->DisplayName().c_str());
    ASSERT_TRUE(desktop_);
    desktop_->SetUseShm(GetParam());
    ASSERT_EQ(desktop_->UsingShm(), GetParam()) << "Xvfb offers MIT-SHM";
  }

  static XvfbServer* server_;
  static Display* dpy_;
  std::unique_ptr<X11Desktop> desktop_;
};
XvfbServer* CaptureTest::server_ = nullptr;
Display* CaptureTest::dpy_ = nullptr;

TEST_P(CaptureTest, WindowOfKnownPixelsComesBackExactly) {
  TestWindow win(dpy_, 100, 50, 173, 61);
  ASSERT_TRUE(win.Map());
  win.Fill(DistinctPixel);
  ScreenService& screen = desktop_->Screen();
  EXPECT_EQ(screen.ScreenWidth(), 1280);
  EXPECT_EQ(screen.ScreenHeight(), 1024);
  // Sizes that grow, shrink and grow again reuse the shared segment or replace it.
  for (auto [w, h] : {std::pair{173, 61}, {20, 7}, {1, 1}, {173, 61}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    auto pic = screen.CaptureScreen(100, 50, 100 + w - 1, 50 + h - 1);
    ASSERT_TRUE(pic);
    EXPECT_TRUE(PictureIs(*pic, w, h, DistinctPixel));
  }
  // An inner rectangle: the corner picks the right offset.
  auto inner = screen.CaptureScreen(130, 61, 139, 70);
  ASSERT_TRUE(inner);
  EXPECT_TRUE(
      PictureIs(*inner, 10, 10, [](int x, int y) { return DistinctPixel(x + 30, y + 11); }));
  // Large areas come in many bands of rows through few slots of the segment: every row of the
  // whole screen, and of heights that end in a part band, lands where it belongs.
  TestWindow whole(dpy_, 0, 0, 1280, 1024);
  ASSERT_TRUE(whole.Map());
  whole.Fill(DistinctPixel);
  for (auto [top, h] : {std::pair{0, 1024}, {3, 1000}, {500, 129}, {0, 128}}) {
    SCOPED_TRACE("rows " + std::to_string(top) + "+" + std::to_string(h));
    auto big = screen.CaptureScreen(0, top, 1279, top + h - 1);
    ASSERT_TRUE(big);
    EXPECT_TRUE(PictureIs(*big, 1280, h, [&](int x, int y) { return DistinctPixel(x, y + top); }));
  }
  EXPECT_EQ(desktop_->UsingShm(), GetParam());
}

// A test's window shows its pixels again where a window in front of it has gone, as a program's
// window repaints itself: the browser test's screenshots show the desktop a person would see.
TEST_P(CaptureTest, TestWindowShowsItsPixelsAgainWhereUncovered) {
  TestWindow win(dpy_, 300, 200, 120, 90);
  ASSERT_TRUE(win.Map());
  win.Fill(DistinctPixel);
  {
    TestWindow front(dpy_, 330, 220, 50, 40);
    ASSERT_TRUE(front.Map());
    front.Fill([](int, int) { return 0x00FF00u; });
  }
  XSync(dpy_, False);
  auto pic = desktop_->Screen().CaptureScreen(300, 200, 419, 289);
  ASSERT_TRUE(pic);
  EXPECT_TRUE(PictureIs(*pic, 120, 90, DistinctPixel));
}

TEST_P(CaptureTest, OffScreenPartsReadBlack) {
  struct Case {
    int wx, wy;  // window corner, partly off the screen
    int x1, y1;  // capture corner, at the window's corner
  } cases[] = {{1280 - 30, 1024 - 20, 1250, 1004}, {-10, -5, -10, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wx) + "," + std::to_string(c.wy));
    TestWindow win(dpy_, c.wx, c.wy, 64, 40);
    ASSERT_TRUE(win.Map());
    win.Fill(DistinctPixel);
    auto pic = desktop_->Screen().CaptureScreen(c.x1, c.y1, c.x1 + 63, c.y1 + 39);
    ASSERT_TRUE(pic);
    EXPECT_TRUE(PictureIs(*pic, 64, 40, [&](int x, int y) -> std::uint32_t {
      const int sx = c.x1 + x, sy = c.y1 + y;
      const bool on = sx >= 0 && sy >= 0 && sx < 1280 && sy < 1024;
      return on ? DistinctPixel(x, y) : 0;
    }));
  }
  // Wholly off the screen: black, no error; an empty rectangle: nothing.
  auto off = desktop_->Screen().CaptureScreen(-500, 2000, -401, 2009);
  ASSERT_TRUE(off);
  EXPECT_TRUE(PictureIs(*off, 100, 10, [](int, int) { return 0u; }));
  EXPECT_FALSE(desktop_->Screen().CaptureScreen(10, 10, 9, 20));
  // Too large to hold in memory: nothing, and no harm.
  EXPECT_FALSE(desktop_->Screen().CaptureScreen(0, 0, 99999, 99999));
  EXPECT_FALSE(desktop_->ConnectionLost());
}

INSTANTIATE_TEST_SUITE_P(ShmAndPlain, CaptureTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Shm" : "GetImage"; });

TEST(CaptureEnvironment, NoShmVariableForcesXGetImage) {
  XvfbServer server({.width = 320, .height = 240});
  ASSERT_TRUE(server.Ok()) << server.Error();
  setenv("KELVORA_NO_SHM", "1", 1);
  auto desktop = X11Desktop::Open(server.DisplayName().c_str());
  unsetenv("KELVORA_NO_SHM");
  ASSERT_TRUE(desktop);
  EXPECT_FALSE(desktop->UsingShm());
  auto again = X11Desktop::Open(server.DisplayName().c_str());
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->UsingShm());
}

// A 16-bit server: 5-6-5 channels widened to 8 bits, through both paths.
TEST(CaptureDepth16, ChannelsAreWidenedFromTheServerMasks) {
  XvfbServer server({.width = 640, .height = 480, .depth = 16});
  ASSERT_TRUE(server.Ok()) << server.Error();
  DisplayPtr dpy(XOpenDisplay(server.DisplayName().c_str()));
  ASSERT_TRUE(dpy);
  ASSERT_EQ(DefaultDepth(dpy.get(), 0), 16);
  TestWindow win(dpy.get(), 10, 20, 50, 30);
  ASSERT_TRUE(win.Map());
  win.Fill(DistinctPixel);
  auto widen = [](unsigned v, unsigned bits) {
    const unsigned max = (1u << bits) - 1, q = (v * max + 127) / 255;
    return (q * 255 + max / 2) / max;
  };
  auto expected = [&](int x, int y) {
    const std::uint32_t p = DistinctPixel(x, y);
    return (widen(p >> 16 & 0xFF, 5) << 16) | (widen(p >> 8 & 0xFF, 6) << 8) | widen(p & 0xFF, 5);
  };
  auto desktop = X11Desktop::Open(server.DisplayName().c_str());
  ASSERT_TRUE(desktop);
  for (bool shm : {true, false}) {
    desktop->SetUseShm(shm);
    auto pic = desktop->Screen().CaptureScreen(10, 20, 59, 49);
    ASSERT_TRUE(pic);
    EXPECT_TRUE(PictureIs(*pic, 50, 30, expected)) << (shm ? "shm" : "plain");
  }
}

}  // namespace
}  // namespace kelvora
