// The seam's services on a Wayland desktop, over a backend in memory: the monitor as the one
// window, the frame packed into the capture, the input's spacing and the user's pointer.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "input/Mouse.h"
#include "platform/Desktop.h"
#include "platform/wayland/PointerWatch.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/wayland/WaylandWindows.h"
#include "screen/GameScreen.h"
#include "tests/wayland/FakeBackend.h"

namespace kelvora {
namespace {

using testing::FakeBackend;
using testing::FakeClock;
using testing::SentEvent;

class WaylandSeam : public ::testing::Test {
 protected:
  WaylandSeam() {
    auto owned = std::make_unique<FakeBackend>(clock_);
    backend_ = owned.get();
    desktop_ = std::make_unique<WaylandDesktop>(std::move(owned), &clock_);
    Platform p = desktop_->AsPlatform();
    p.clock = &clock_;
    scoped_ = std::make_unique<ScopedPlatform>(p);
  }

  // Blue, green, red of the picture's pixel (x, y) counted from its top row.
  static std::array<int, 3> At(const DibImage& picture, int x, int y) {
    const std::uint8_t* p = picture.TopRow(y) + x * 3;
    return {p[0], p[1], p[2]};
  }

  FakeClock clock_;
  FakeBackend* backend_ = nullptr;
  std::unique_ptr<WaylandDesktop> desktop_;
  std::unique_ptr<ScopedPlatform> scoped_;
};

TEST_F(WaylandSeam, TheMonitorIsTheOneWindowAndDiscoveryTakesItForABrowserFrame) {
  backend_->SetPatternFrame(1600, 1200);
  WindowService& windows = desktop_->Windows();
  ASSERT_EQ(windows.TopLevelWindows(), std::vector<WindowId>{wayland::kMonitorWindow});
  Rect r;
  ASSERT_TRUE(windows.GetRect(wayland::kMonitorWindow, r));
  EXPECT_EQ(r, (Rect{0, 0, 1600, 1200}));
  EXPECT_EQ(windows.WindowAtPoint({1599, 1199}), wayland::kMonitorWindow);
  EXPECT_EQ(windows.WindowAtPoint({1600, 10}), kNoWindow);
  EXPECT_EQ(windows.Foreground(), wayland::kMonitorWindow);
  std::vector<WindowId> candidates;
  EXPECT_EQ(ListCandidateWindows(candidates), 1);
  EXPECT_TRUE(IsBrowserFrame(wayland::kMonitorWindow));
  // Where the backend tells the window in front, its title and app id stand.
  windows.Activate(wayland::kMonitorWindow);  // nothing but a line in the log
  EXPECT_EQ(windows.ClassName(wayland::kMonitorWindow), kBrowserScreenClass);
}

// Rows of any stride and pictures of odd sizes, partly off the monitor: the frame's BGRx
// pixels land at their place, the rest is black, also in a reused picture that held others.
TEST_F(WaylandSeam, CaptureCopiesTheNewestFrameAndBlackensWhatItDoesNotShow) {
  struct Case {
    const char* name;
    std::int32_t w, h, pad;
    Rect rect;  // both corners included
  } cases[] = {
      {"whole, tight rows", 5, 3, 0, {0, 0, 4, 2}},
      {"odd size, padded rows", 7, 5, 12, {1, 1, 5, 3}},
      {"one pixel", 1, 1, 4, {0, 0, 0, 0}},
      {"over the left and top edges", 6, 4, 8, {-2, -1, 2, 1}},
      {"past the right and bottom edges", 6, 4, 0, {3, 2, 8, 6}},
      {"wholly off the monitor", 6, 4, 0, {10, 10, 12, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend_->SetPatternFrame(c.w, c.h, c.pad);
    DibImagePtr picture =
        MakePicture(c.rect.right - c.rect.left + 1, c.rect.bottom - c.rect.top + 1);
    for (std::int32_t row = 0; row < picture->Height(); ++row)
      std::memset(picture->PixelRow(row), 0x77, picture->BytesPerRow());
    ASSERT_TRUE(desktop_->Screen().CaptureScreenInto(c.rect.left, c.rect.top, c.rect.right,
                                                     c.rect.bottom, picture));
    for (std::int32_t y = c.rect.top; y <= c.rect.bottom; ++y)
      for (std::int32_t x = c.rect.left; x <= c.rect.right; ++x) {
        const bool on = x >= 0 && y >= 0 && x < c.w && y < c.h;
        const std::array<int, 3> want =
            on ? std::array<int, 3>{x & 0xff, y & 0xff, (x + y) & 0xff} : std::array<int, 3>{};
        ASSERT_EQ(At(*picture, x - c.rect.left, y - c.rect.top), want) << x << "," << y;
      }
  }
}

// Before the first frame, and once the session has ended in the middle of reading, a capture
// is black and the monitor is no window: "Game Not Found", never a crash.
TEST_F(WaylandSeam, NoFrameYetOrTheSessionEndedReadsBlackAndFindsNoWindow) {
  backend_->stateLine = "Allow sharing to play";
  DibImagePtr picture;
  ASSERT_TRUE(desktop_->Screen().CaptureScreenInto(0, 0, 9, 9, picture));
  EXPECT_EQ(At(*picture, 5, 5), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(desktop_->Screen().AccessState(), "Allow sharing to play");

  backend_->stateLine.clear();
  backend_->SetPatternFrame(20, 20);  // the first frame comes late
  ASSERT_TRUE(desktop_->Screen().CaptureScreenInto(0, 0, 9, 9, picture));
  EXPECT_EQ(At(*picture, 5, 6), (std::array<int, 3>{5, 6, 11}));

  backend_->running = false;  // the desktop ended the sharing
  ASSERT_TRUE(desktop_->Screen().CaptureScreenInto(0, 0, 9, 9, picture));
  EXPECT_EQ(At(*picture, 5, 6), (std::array<int, 3>{0, 0, 0}));
  EXPECT_TRUE(desktop_->Windows().TopLevelWindows().empty());
  EXPECT_FALSE(desktop_->Windows().Exists(wayland::kMonitorWindow));
  EXPECT_EQ(desktop_->Screen().ScreenSize(), (Point{0, 0}));
  desktop_->Input().MoveCursor(5, 5);  // nothing to move on
  EXPECT_TRUE(backend_->events.empty());
}

// Every input event keeps the backend's gap from the one before; the click's own timing (its
// random point, hold and cursor restore) is otherwise what it is elsewhere.
TEST_F(WaylandSeam, InputKeepsTheGapTheCompositorNeeds) {
  backend_->SetPatternFrame(1600, 1200);
  backend_->gapMs = 30;
  backend_->pointer = Point{800, 600};
  ASSERT_EQ(TryClickInRect(wayland::kMonitorWindow, 100, 100, 120, 120, true, 0, 0),
            ClickOutcome::Pressed);
  ASSERT_EQ(backend_->events.size(), 4u);  // move, press, release, restore
  EXPECT_EQ(backend_->events[0].kind, SentEvent::Move);
  EXPECT_EQ(backend_->events[1].kind, SentEvent::Button);
  EXPECT_TRUE(backend_->events[1].down);
  EXPECT_FALSE(backend_->events[2].down);
  EXPECT_EQ(backend_->events[3].point, (Point{800, 600}));
  for (std::size_t i = 1; i < backend_->events.size(); ++i)
    EXPECT_GE(backend_->events[i].at - backend_->events[i - 1].at, 30u) << i;
  // A gap already passed is not waited again; keys are spaced the same way.
  clock_.now += 100;
  const std::uint32_t before = clock_.now;
  desktop_->Input().SendKey(Key::Control, true);
  desktop_->Input().SendKey(Key::Control, false);
  EXPECT_EQ(backend_->events[4].at, before);
  EXPECT_EQ(backend_->events[5].at, before + 30);
}

// The user's hand: the pointer seen away from where Kelvora left it is the primary button
// held (no click goes out), until it has rested there long enough to be the user's place.
TEST_F(WaylandSeam, ThePointerTakenAwayCountsAsTheButtonHeld) {
  backend_->SetPatternFrame(1600, 1200);
  InputService& input = desktop_->Input();
  backend_->pointer = Point{400, 300};
  EXPECT_FALSE(input.IsButtonDown(MouseButton::Left));  // first seen: the pointer's own place
  input.MoveCursor(500, 300);
  EXPECT_FALSE(input.IsButtonDown(MouseButton::Left));
  EXPECT_EQ(input.CursorPos(), (Point{500, 300}));

  // Our move not shown yet (the frames come a little later): not the user's.
  backend_->showsOurMoves = false;
  input.MoveCursor(600, 300);
  EXPECT_EQ(input.CursorPos(), (Point{600, 300}));
  EXPECT_FALSE(input.IsButtonDown(MouseButton::Left));
  // A third place while it settles is the user's hand, seen at once.
  backend_->pointer = Point{1000, 800};
  EXPECT_TRUE(input.IsButtonDown(MouseButton::Left));
  EXPECT_EQ(input.CursorPos(), (Point{1000, 800}));
  backend_->pointer = Point{600, 300};
  backend_->showsOurMoves = true;
  input.MoveCursor(600, 300);
  clock_.now += 200;
  EXPECT_FALSE(input.IsButtonDown(MouseButton::Left));

  // The user moves it: held at once, on every look, and no click goes out.
  backend_->pointer = Point{900, 700};
  EXPECT_TRUE(input.IsButtonDown(MouseButton::Left));
  EXPECT_FALSE(input.IsButtonDown(MouseButton::Right));
  EXPECT_EQ(input.CursorPos(), (Point{900, 700}));
  const std::size_t sent = backend_->events.size();
  EXPECT_EQ(TryClickInRect(wayland::kMonitorWindow, 100, 100, 120, 120, true, 0, 0),
            ClickOutcome::NotPressed);
  for (std::size_t i = sent; i < backend_->events.size(); ++i)
    EXPECT_NE(backend_->events[i].kind, SentEvent::Button);
  // The click above moved the pointer: the user takes it away again, and leaves it still.
  clock_.now += 200;
  backend_->pointer = Point{950, 720};
  const std::uint32_t left = clock_.now;
  while (clock_.now - left < wayland::PointerWatch::kRestPlayingMs - 100) {
    ASSERT_TRUE(input.IsButtonDown(MouseButton::Left)) << clock_.now - left;
    clock_.now += 250;
  }
  clock_.now = left + wayland::PointerWatch::kRestPlayingMs;
  EXPECT_FALSE(input.IsButtonDown(MouseButton::Left));  // rested: the user's place now

  // Long after Kelvora last moved it, a rest of half a second gives the pointer back.
  clock_.now += wayland::PointerWatch::kPlayingMs;
  backend_->pointer = Point{100, 100};
  EXPECT_TRUE(input.IsButtonDown(MouseButton::Left));
  clock_.now += wayland::PointerWatch::kRestIdleMs;
  EXPECT_FALSE(input.IsButtonDown(MouseButton::Left));

  // Over Kelvora's own window the toolkit sees the buttons itself.
  bool held = true;
  desktop_->SetToolkitButtons([&held](MouseButton b) { return held && b == MouseButton::Right; });
  EXPECT_TRUE(input.IsButtonDown(MouseButton::Right));
  held = false;
  EXPECT_FALSE(input.IsButtonDown(MouseButton::Right));
}

}  // namespace
}  // namespace kelvora
