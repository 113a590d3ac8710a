// The Win32 seam on real windows this test makes (under Wine on a private Xvfb display in the
// build): enumeration and Z order, window state and names, the window tree and the window under
// a point, captures compared pixel for pixel, SendInput clicks landing on client points, button
// and key state, swapped buttons, and the process's own windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "input/Mouse.h"
#include "platform/Desktop.h"
#include "platform/WideText.h"
#include "platform/win32/VirtualScreen.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Integrity.h"
#include "screen/GameScreen.h"
#include "tests/win32/TestWindow.h"

namespace kelvora {
namespace {

using testing::Bgr;
using testing::PatternAt;
using testing::Press;
using testing::PumpUntil;
using testing::TestWindow;
using testing::WindowLook;

class Win32DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MakeProcessDpiAware();
    desktop_ = Win32Desktop::Open().release();
  }
  static void TearDownTestSuite() {
    delete desktop_;
    desktop_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(desktop_, nullptr) << "no interactive desktop"; }

  WindowService& Windows() { return desktop_->Windows(); }
  ScreenService& Screen() { return desktop_->Screen(); }
  InputService& Input() { return desktop_->Input(); }

  static std::ptrdiff_t IndexIn(const std::vector<WindowId>& list, WindowId w) {
    const auto it = std::find(list.begin(), list.end(), w);
    return it == list.end() ? -1 : it - list.begin();
  }

  // Whether the screen shows the pattern over the window's whole client area (the drawing of
  // a new window reaches the screen a little later).
  bool ShowsPattern(const TestWindow& window) {
    RECT client;
    GetClientRect(window.Hwnd(), &client);
    const Point at = window.ClientOrigin();
    auto shot =
        Screen().CaptureScreen(at.x, at.y, at.x + client.right - 1, at.y + client.bottom - 1);
    return shot && CountPatternMismatches(*shot, 0, 0, client.right, client.bottom, 0, 0) == 0;
  }

  // Pixels of the picture's w x h block at (px, py) from its top-left that differ from the
  // pattern from (ox, oy) on.
  static int CountPatternMismatches(const DibImage& picture, int px, int py, int w, int h, int ox,
                                    int oy) {
    int mismatches = 0;
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row = picture.TopRow(py + y);
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = row + 3 * (px + x);
        if (!(Bgr{p[0], p[1], p[2]} == PatternAt(ox + x, oy + y))) ++mismatches;
      }
    }
    return mismatches;
  }

  static Win32Desktop* desktop_;
};

Win32Desktop* Win32DesktopTest::desktop_ = nullptr;

TEST_F(Win32DesktopTest, TopLevelWindowsFollowTheZOrder) {
  TestWindow a({.title = "first", .style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, .x = 120, .y = 110});
  TestWindow b({.title = "second", .style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, .x = 180, .y = 150});
  ASSERT_TRUE(a.Hwnd() && b.Hwnd());
  const auto before = Windows().TopLevelWindows();
  ASSERT_GE(IndexIn(before, a.Id()), 0);
  ASSERT_GE(IndexIn(before, b.Id()), 0);
  for (const auto& [front, back] : {std::pair{&a, &b}, std::pair{&b, &a}, std::pair{&a, &b}}) {
    Windows().Activate(front->Id());
    EXPECT_TRUE(PumpUntil([&] {
      const auto order = Windows().TopLevelWindows();
      return IndexIn(order, front->Id()) < IndexIn(order, back->Id());
    })) << Windows().Title(front->Id())
        << " in front";
    EXPECT_TRUE(PumpUntil([&] { return Windows().Foreground() == front->Id(); }))
        << Windows().Title(front->Id()) << " in the foreground";
    // Every window listed once, none gone.
    const auto order = Windows().TopLevelWindows();
    EXPECT_EQ(std::count(order.begin(), order.end(), front->Id()), 1);
  }
}

TEST_F(Win32DesktopTest, TitlesAndClassesAreUtf8) {
  for (const std::string title : {"Marivo", "Marivo \xE2\x80\x93 Zentro \xE2\x99\xA3 caf\xC3\xA9",
                                  "\xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x82\xA1", ""}) {
    TestWindow w({.title = title});
    EXPECT_EQ(Windows().Title(w.Id()), title);
    EXPECT_EQ(Windows().ClassName(w.Id()), "KelvoraTestPattern");
  }
  TestWindow gone({});
  const WindowId id = gone.Id();
  gone.Destroy();
  EXPECT_FALSE(Windows().Exists(id));
  EXPECT_EQ(Windows().Title(id), "");
  EXPECT_EQ(Windows().ClassName(id), "");
  Rect r;
  EXPECT_FALSE(Windows().GetRect(id, r));
}

TEST_F(Win32DesktopTest, StateAndOuterRectangle) {
  TestWindow w(
      {.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, .x = 150, .y = 120, .width = 300, .height = 220});
  Rect r;
  ASSERT_TRUE(Windows().GetRect(w.Id(), r));
  EXPECT_EQ(r, (Rect{150, 120, 450, 340}));  // frame included, right and bottom exclusive
  EXPECT_TRUE(Windows().Exists(w.Id()));
  EXPECT_TRUE(Windows().IsVisible(w.Id()));
  EXPECT_FALSE(Windows().IsMinimised(w.Id()));
  ShowWindow(w.Hwnd(), SW_MINIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return Windows().IsMinimised(w.Id()); }));
  ShowWindow(w.Hwnd(), SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return !Windows().IsMinimised(w.Id()); }));
  ShowWindow(w.Hwnd(), SW_HIDE);
  EXPECT_FALSE(Windows().IsVisible(w.Id()));
  EXPECT_TRUE(Windows().Exists(w.Id()));
}

TEST_F(Win32DesktopTest, OnlyApplicationWindowsAreNormal) {
  TestWindow owner({.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE});
  struct Case {
    const char* name;
    DWORD style, exStyle;
    bool owned, normal;
  };
  const Case cases[] = {
      {"overlapped", WS_OVERLAPPEDWINDOW, 0, false, true},
      {"popup", WS_POPUP, 0, false, true},
      {"tool window", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, false, false},
      {"owned dialog", WS_OVERLAPPEDWINDOW, 0, true, false},
      {"owned popup (menu, tooltip)", WS_POPUP, WS_EX_TOPMOST, true, false},
      {"owned, marked as an application", WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, true, true},
      {"refuses activation", WS_POPUP, WS_EX_NOACTIVATE, false, false},
  };
  for (const Case& c : cases) {
    TestWindow w({.style = c.style | WS_VISIBLE,
                  .exStyle = c.exStyle,
                  .parent = c.owned ? owner.Hwnd() : nullptr});
    EXPECT_EQ(Windows().IsNormalType(w.Id()), c.normal) << c.name;
  }
  TestWindow child({.style = WS_CHILD | WS_VISIBLE, .parent = owner.Hwnd(), .x = 0, .y = 0});
  EXPECT_FALSE(Windows().IsNormalType(child.Id()));
  EXPECT_FALSE(Windows().IsNormalType(Windows().Root()));
  EXPECT_FALSE(Windows().IsNormalType(kNoWindow));
}

TEST_F(Win32DesktopTest, TreeParentsAndTheWindowUnderAPoint) {
  // A parent with children a (holding a1), a disabled one, a hidden one and b, side by side.
  TestWindow parent(
      {.style = WS_POPUP | WS_VISIBLE, .x = 300, .y = 200, .width = 400, .height = 100});
  const auto Child = [&](HWND in, int x, DWORD extra = WS_VISIBLE) {
    return std::make_unique<TestWindow>(WindowLook{
        .style = WS_CHILD | extra, .parent = in, .x = x, .y = 10, .width = 60, .height = 60});
  };
  auto a = Child(parent.Hwnd(), 10);
  auto a1 = std::make_unique<TestWindow>(WindowLook{.style = WS_CHILD | WS_VISIBLE,
                                                    .parent = a->Hwnd(),
                                                    .x = 20,
                                                    .y = 20,
                                                    .width = 20,
                                                    .height = 20});
  auto disabled = Child(parent.Hwnd(), 90, WS_VISIBLE | WS_DISABLED);
  auto hidden = Child(parent.Hwnd(), 170, 0);
  auto b = Child(parent.Hwnd(), 250);

  EXPECT_EQ(Windows().Descendants(parent.Id()),
            (std::vector<WindowId>{a->Id(), a1->Id(), disabled->Id(), hidden->Id(), b->Id()}));
  EXPECT_EQ(Windows().Descendants(a1->Id()), std::vector<WindowId>{});
  EXPECT_EQ(Windows().Parent(a1->Id()), a->Id());
  EXPECT_EQ(Windows().Parent(a->Id()), parent.Id());
  EXPECT_EQ(Windows().Parent(parent.Id()), kNoWindow);
  TestWindow owned({.parent = parent.Hwnd()});
  EXPECT_EQ(Windows().Parent(owned.Id()), kNoWindow);  // owned, not a child
  owned.Destroy();
  PumpUntil([] { return true; });  // what the new windows have queued
  const Point origin = parent.ClientOrigin();
  struct Case {
    const char* where;
    int x, y;
    WindowId expected;
  };
  const Case cases[] = {
      {"grandchild", 45, 45, a1->Id()},
      {"child around the grandchild", 15, 15, a->Id()},
      {"disabled child", 100, 30, disabled->Id()},
      {"under a hidden child", 180, 30, parent.Id()},
      {"second child, last pixel", 309, 69, b->Id()},
      {"parent right of the last child", 310, 69, parent.Id()},
      {"parent's corner", 0, 0, parent.Id()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Windows().WindowAtPoint({origin.x + c.x, origin.y + c.y}), c.expected) << c.where;
  // A point where no window lies: the bare desktop.
  const Point size = Screen().ScreenSize();
  EXPECT_EQ(Windows().WindowAtPoint({size.x - 1, size.y - 1}), kNoWindow);
}

// What the compositor tells, as far as Wine answers: Wine cloaks nothing and has no invisible
// borders, so the decisions on cloaked windows and frames smaller than the rectangle are shown
// on the simulated desktop (tests/reading); here the calls must not break anything.
TEST_F(Win32DesktopTest, VisibleFramesLieInsideTheRectangles) {
  TestWindow resizable(
      {.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, .x = 150, .y = 120, .width = 300, .height = 220});
  TestWindow popup({.x = 500, .y = 120});
  TestWindow child({.style = WS_CHILD | WS_VISIBLE, .parent = popup.Hwnd(), .x = 10, .y = 10});
  PumpUntil([] { return true; });
  for (const TestWindow* w : {&resizable, &popup, &child}) {
    Rect rect, frame;
    ASSERT_TRUE(Windows().GetRect(w->Id(), rect));
    ASSERT_TRUE(Windows().VisibleFrame(w->Id(), frame));
    EXPECT_TRUE(frame.left >= rect.left && frame.top >= rect.top && frame.right <= rect.right &&
                frame.bottom <= rect.bottom && frame.Width() > 0 && frame.Height() > 0)
        << frame.left << "," << frame.top << "," << frame.right << "," << frame.bottom;
    EXPECT_TRUE(Windows().IsVisible(w->Id()));  // shown and not cloaked
  }
  // The compositor tells no frame of a child window: its rectangle.
  Rect rect, frame;
  Windows().GetRect(child.Id(), rect);
  Windows().VisibleFrame(child.Id(), frame);
  EXPECT_EQ(frame, rect);
  EXPECT_FALSE(Windows().VisibleFrame(kNoWindow, frame));
}

// A layered window transparent to the mouse (a game's or a graphics driver's overlay) over the
// whole screen: told as click-through, passed over by the window under a point, and no cover of
// a part read from the window behind it; a small plain window over the part still is.
TEST_F(Win32DesktopTest, ClickThroughOverlaysAreSeenThrough) {
  const ScopedPlatform platform(desktop_->AsPlatform());
  const Point size = Screen().ScreenSize();
  TestWindow game(
      {.style = WS_POPUP | WS_VISIBLE, .x = 100, .y = 100, .width = 300, .height = 200});
  TestWindow layered({.title = "Layered",
                      .exStyle = WS_EX_LAYERED | WS_EX_TOPMOST,
                      .x = 600,
                      .y = 100,
                      .width = 50,
                      .height = 50});
  TestWindow overlay({.title = "Overlay",
                      .exStyle = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST,
                      .x = 0,
                      .y = 0,
                      .width = size.x,
                      .height = size.y});
  for (const TestWindow* w : {&layered, &overlay})
    SetLayeredWindowAttributes(w->Hwnd(), 0, 96, LWA_ALPHA);
  PumpUntil([] { return true; });
  EXPECT_TRUE(Windows().IsClickThrough(overlay.Id()));
  EXPECT_FALSE(Windows().IsClickThrough(layered.Id()));  // layered alone takes clicks
  EXPECT_FALSE(Windows().IsClickThrough(game.Id()));
  EXPECT_FALSE(Windows().IsClickThrough(kNoWindow));
  const Point inGame = game.ClientOrigin();
  EXPECT_EQ(Windows().WindowAtPoint({inGame.x + 20, inGame.y + 20}), game.Id());

  Rect outer;
  ASSERT_TRUE(Windows().GetRect(game.Id(), outer));
  const Rect part{10, 10, 99, 99};
  const AreaView view = CheckAreaInView(game.Id(), outer, part);
  EXPECT_TRUE(view.inView);
  TestWindow cover(
      {.title = "Cover", .exStyle = WS_EX_TOPMOST, .x = 150, .y = 150, .width = 40, .height = 40});
  PumpUntil([] { return true; });
  // Every window here is this process's own, so the cover is named as Kelvora's.
  EXPECT_EQ(CheckAreaInView(game.Id(), outer, part).fault, ViewFault::CoveredByOwn);
}

// The monitors lie on the screen, and the screen is their bounding box (one under Xvfb).
TEST_F(Win32DesktopTest, MonitorsMakeTheScreen) {
  const std::vector<Rect> monitors = Screen().Monitors();
  ASSERT_FALSE(monitors.empty());
  Rect box = monitors.front();
  for (const Rect& m : monitors) {
    EXPECT_GT(m.Width(), 0);
    EXPECT_GT(m.Height(), 0);
    box = {std::min(box.left, m.left), std::min(box.top, m.top), std::max(box.right, m.right),
           std::max(box.bottom, m.bottom)};
  }
  const Point size = Screen().ScreenSize();
  EXPECT_EQ(box, (Rect{0, 0, size.x, size.y}));
}

TEST_F(Win32DesktopTest, OwnWindowsAndTheRoot) {
  TestWindow w({});
  TestWindow child({.style = WS_CHILD | WS_VISIBLE, .parent = w.Hwnd(), .x = 0, .y = 0});
  EXPECT_TRUE(Windows().IsOwnWindow(w.Id()));
  EXPECT_TRUE(Windows().IsOwnWindow(child.Id()));
  EXPECT_EQ(Windows().Root(),
            static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(GetDesktopWindow())));
  EXPECT_FALSE(Windows().IsOwnWindow(Windows().Root()));  // the desktop process's
  EXPECT_FALSE(Windows().IsOwnWindow(kNoWindow));
  // The program behind a window: this test's executable, by its file name alone.
  EXPECT_EQ(Windows().ProgramName(w.Id()), "win32_desktop_test");
  EXPECT_EQ(Windows().ProgramName(kNoWindow), "");
}

// The look for a window titled so that is the process's own or of a class: an own window of
// that title is found, one of another title or one gone since the last look is not.
TEST_F(Win32DesktopTest, OwnWindowByTitleAmongTheListedOnes) {
  const std::string title = "Send Bug Report";
  EXPECT_FALSE(Windows().HasOwnOrClassWindow(title, "libBRDlg"));
  {
    TestWindow other({.title = "Options"});
    EXPECT_FALSE(Windows().HasOwnOrClassWindow(title, "libBRDlg"));
    TestWindow report({.title = title});
    EXPECT_TRUE(Windows().HasOwnOrClassWindow(title, "libBRDlg"));
    EXPECT_TRUE(Windows().HasOwnOrClassWindow(title, "no such class"));
  }
  EXPECT_FALSE(Windows().HasOwnOrClassWindow(title, "libBRDlg"));
}

TEST_F(Win32DesktopTest, CaptureCopiesTheWindowsPixels) {
  TestWindow w({.x = 210, .y = 140, .width = 160, .height = 120});
  ASSERT_TRUE(PumpUntil([&] { return ShowsPattern(w); }));
  const Point size = Screen().ScreenSize();
  EXPECT_EQ(size, (Point{Screen().ScreenWidth(), Screen().ScreenHeight()}));
  EXPECT_EQ(size,
            (Point{GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)}));

  // The whole window, then a part of it into the same picture, which is reused when it fits.
  DibImagePtr picture;
  ASSERT_TRUE(Screen().CaptureScreenInto(210, 140, 369, 259, picture));
  ASSERT_EQ(picture->Width(), 160);
  ASSERT_EQ(picture->Height(), 120);
  EXPECT_EQ(picture->BitsPerPixel(), 24);
  EXPECT_EQ(CountPatternMismatches(*picture, 0, 0, 160, 120, 0, 0), 0);
  const DibImage* first = picture.get();
  ASSERT_TRUE(Screen().CaptureScreenInto(220, 150, 379, 269, picture));  // same size, moved
  EXPECT_EQ(picture.get(), first);
  EXPECT_EQ(CountPatternMismatches(*picture, 0, 0, 150, 110, 10, 10), 0);
  ASSERT_TRUE(Screen().CaptureScreenInto(211, 141, 211 + 12, 141 + 6, picture));
  EXPECT_EQ(picture->Width(), 13);
  EXPECT_EQ(picture->Height(), 7);
  EXPECT_EQ(CountPatternMismatches(*picture, 0, 0, 13, 7, 1, 1), 0);
  // An empty rectangle gives nothing.
  EXPECT_FALSE(Screen().CaptureScreenInto(10, 10, 9, 10, picture));
  EXPECT_EQ(picture, nullptr);
  EXPECT_EQ(Screen().CaptureScreen(10, 10, 10, 9), nullptr);
}

TEST_F(Win32DesktopTest, OffTheScreenReadsBlack) {
  const Point size = Screen().ScreenSize();
  // Pattern windows in the top-left and bottom-right corners of the screen.
  TestWindow topLeft({.x = 0, .y = 0, .width = 40, .height = 40});
  TestWindow bottomRight({.x = size.x - 40, .y = size.y - 40, .width = 40, .height = 40});
  ASSERT_TRUE(PumpUntil([&] { return ShowsPattern(topLeft) && ShowsPattern(bottomRight); }));
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    int onX, onY, onW, onH;  // the part on the screen, from the picture's top-left
    int patternX, patternY;  // the pattern's pixel there
  };
  const Case cases[] = {
      {"over the top-left corner", -10, -7, 29, 29, 10, 7, 30, 30, 0, 0},
      {"over the bottom-right corner", size.x - 30, size.y - 20, size.x + 9, size.y + 5, 0, 0, 30,
       20, 10, 20},
      {"left of the screen", -50, 5, -1, 20, 0, 0, 0, 0, 0, 0},
      {"below the screen", 3, size.y, 30, size.y + 10, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A picture of the size holding white, to be reused.
    DibImagePtr picture = MakePicture(c.x2 - c.x1 + 1, c.y2 - c.y1 + 1);
    for (int y = 0; y < picture->Height(); ++y)
      std::fill_n(picture->PixelRow(y), picture->BytesPerRow(), 0xFF);
    const DibImage* kept = picture.get();
    ASSERT_TRUE(Screen().CaptureScreenInto(c.x1, c.y1, c.x2, c.y2, picture)) << c.name;
    EXPECT_EQ(picture.get(), kept) << c.name;
    int offBlack = 0, offTotal = 0;
    for (int y = 0; y < picture->Height(); ++y) {
      for (int x = 0; x < picture->Width(); ++x) {
        if (x >= c.onX && x < c.onX + c.onW && y >= c.onY && y < c.onY + c.onH) continue;
        const std::uint8_t* p = picture->TopRow(y) + 3 * x;
        ++offTotal;
        offBlack += p[0] == 0 && p[1] == 0 && p[2] == 0;
      }
    }
    EXPECT_EQ(offBlack, offTotal) << c.name;
    EXPECT_EQ(CountPatternMismatches(*picture, c.onX, c.onY, c.onW, c.onH, c.patternX, c.patternY),
              0)
        << c.name;
  }
}

TEST(AbsoluteInput, EveryValueLandsOnItsPixel) {
  // Windows maps an absolute value v over n pixels to pixel floor(v * n / 65536).
  for (const int extent : {1, 2, 3, 7, 640, 768, 1024, 1080, 1366, 1920, 2560, 3840, 5760, 7680}) {
    int wrong = 0;
    for (int pixel = 0; pixel < extent; ++pixel) {
      const std::int64_t v = win32::AbsoluteInputValue(pixel, extent);
      wrong += v < 0 || v > 65535 || v * extent / 65536 != pixel;
    }
    EXPECT_EQ(wrong, 0) << extent << " pixels";
  }
  EXPECT_EQ(win32::AbsoluteInputValue(-5, 1920), 0);
  EXPECT_EQ(win32::AbsoluteInputValue(5000, 1920), win32::AbsoluteInputValue(1919, 1920));
}

TEST_F(Win32DesktopTest, CursorLandsOnEveryPixel) {
  const Point size = Screen().ScreenSize();
  std::vector<Point> missed;
  const auto Try = [&](Point p) {
    Input().MoveCursor(p.x, p.y);
    if (Input().CursorPos() != p) missed.push_back(p);
  };
  for (int x = 0; x < size.x; ++x) Try({x, size.y / 2});
  for (int y = 0; y < size.y; ++y) Try({size.x / 3, y});
  Try({0, 0});
  Try({size.x - 1, size.y - 1});
  EXPECT_TRUE(missed.empty()) << missed.size() << " missed, first at " << missed[0].x << ","
                              << missed[0].y << " landing at " << Input().CursorPos().x << ","
                              << Input().CursorPos().y;
}

// Presses one button at a screen point and lets it go.
void ClickAt(InputService& input, Point p, MouseButton button) {
  input.MoveCursor(p.x, p.y);
  input.SendButton(button, true);
  input.SendButton(button, false);
}

TEST_F(Win32DesktopTest, ClickLandsOnTheClientPoint) {
  TestWindow w(
      {.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, .x = 260, .y = 180, .width = 220, .height = 180});
  Windows().Activate(w.Id());
  ASSERT_TRUE(PumpUntil([&] { return ShowsPattern(w); }));
  RECT client;
  GetClientRect(w.Hwnd(), &client);
  const Point origin = w.ClientOrigin();
  std::vector<Press> expected;
  for (const Point p : {Point{0, 0}, Point{17, 33}, Point{client.right - 1, client.bottom - 1},
                        Point{client.right / 2, 1}}) {
    ClickAt(Input(), {origin.x + p.x, origin.y + p.y}, MouseButton::Left);
    expected.push_back({true, p.x, p.y});
    EXPECT_TRUE(PumpUntil([&] { return w.Presses().size() == expected.size(); }));
  }
  EXPECT_EQ(w.Presses(), expected);
}

// Holds the cursor inside a rectangle of Kelvora's screen coordinates while it lasts, as a
// program that confines the cursor does.
struct ConfinedCursor {
  explicit ConfinedCursor(Rect r) {
    const win32::VirtualScreen screen = win32::CurrentVirtualScreen();
    const RECT clip{r.left + screen.left, r.top + screen.top, r.right + screen.left,
                    r.bottom + screen.top};
    ClipCursor(&clip);
  }
  ~ConfinedCursor() { ClipCursor(nullptr); }
};

// A click reads the cursor back after its move (Wine applies SendInput's moves, as Windows
// does) and is pressed where the cursor arrived; with the cursor confined away from the point
// nothing is pressed and the cursor goes back.
TEST_F(Win32DesktopTest, ClickPressesOnlyWhereTheCursorArrived) {
  ScopedPlatform platform(desktop_->AsPlatform());
  TestWindow w(
      {.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, .x = 260, .y = 180, .width = 220, .height = 180});
  Windows().Activate(w.Id());
  ASSERT_TRUE(PumpUntil([&] { return ShowsPattern(w); }));
  Rect outer;
  ASSERT_TRUE(Windows().GetRect(w.Id(), outer));
  const Point origin = w.ClientOrigin();
  const std::int32_t x = origin.x - outer.left + 40, y = origin.y - outer.top + 30;
  Input().MoveCursor(20, 20);
  EXPECT_EQ(TryClickInRect(w.Id(), x, y, x + 1, y + 1, true, 20, 0), ClickOutcome::Pressed);
  EXPECT_TRUE(PumpUntil([&] { return w.Presses().size() == 1; }));
  EXPECT_EQ(w.Presses(), (std::vector<Press>{{true, 40, 30}}));
  EXPECT_EQ(Input().CursorPos(), (Point{20, 20}));
  {
    ConfinedCursor confined({0, 0, outer.left, 200});  // left of the window
    Input().MoveCursor(outer.left + x, outer.top + y);
    ASSERT_LT(Input().CursorPos().x, outer.left) << "the cursor is not confined";
    Input().MoveCursor(20, 20);
    EXPECT_EQ(TryClickInRect(w.Id(), x, y, x + 1, y + 1, true, 20, 0), ClickOutcome::CursorAway);
    EXPECT_EQ(Input().CursorPos(), (Point{20, 20}));
  }
  const DWORD until = GetTickCount() + 300;  // time for a stray press to arrive
  PumpUntil([&] { return GetTickCount() >= until; });
  EXPECT_EQ(w.Presses().size(), 1u);
}

// Integrity levels as Windows tells them: a window of this process is at this process's level
// and takes its input; it comes to the front when activated.
TEST_F(Win32DesktopTest, OwnWindowsAreAtThisProcesssIntegrityLevel) {
  TestWindow w({.x = 300, .y = 200});
  const win32::ProcessIntegrity own = win32::OwnIntegrity();
  const win32::ProcessIntegrity read = win32::ReadProcessIntegrity(GetCurrentProcessId());
  ASSERT_EQ(own.kind, win32::ProcessIntegrity::Read);
  EXPECT_EQ(read.kind, win32::ProcessIntegrity::Read);
  EXPECT_EQ(read.level, own.level);
  EXPECT_GE(own.level, DWORD{SECURITY_MANDATORY_LOW_RID});
  EXPECT_TRUE(Windows().TakesOurInput(w.Id()));
  EXPECT_TRUE(Windows().TakesOurInput(kNoWindow));  // nothing to tell: nothing stopped
  EXPECT_TRUE(Windows().ActivateChecked(w.Id()));
  EXPECT_EQ(Windows().Foreground(), w.Id());
}

// Which levels our input reaches: Windows drops it into a higher one; a process whose token may
// not be read (another account's, as an elevation with an administrator's password gives) is
// taken for a high one; a level that cannot be told stops nothing.
TEST(Integrity, InputReachesTheSameLevelAndBelowOnly) {
  using win32::ProcessIntegrity;
  const ProcessIntegrity low{ProcessIntegrity::Read, SECURITY_MANDATORY_LOW_RID};
  const ProcessIntegrity medium{ProcessIntegrity::Read, SECURITY_MANDATORY_MEDIUM_RID};
  const ProcessIntegrity high{ProcessIntegrity::Read, SECURITY_MANDATORY_HIGH_RID};
  const ProcessIntegrity system{ProcessIntegrity::Read, SECURITY_MANDATORY_SYSTEM_RID};
  const ProcessIntegrity denied{ProcessIntegrity::Denied, 0};
  const ProcessIntegrity unknown{};
  const struct {
    const char* name;
    ProcessIntegrity own, other;
    bool reaches;
  } cases[] = {
      {"medium to medium", medium, medium, true},  {"medium to low", medium, low, true},
      {"medium to high", medium, high, false},     {"high to high", high, high, true},
      {"high to system", high, system, false},     {"medium to denied", medium, denied, false},
      {"high to denied", high, denied, true},      {"medium to unknown", medium, unknown, true},
      {"unknown to high", unknown, high, true},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::InputReaches(c.own, c.other), c.reaches) << c.name;
}

TEST_F(Win32DesktopTest, ButtonsAndKeysReadHeldWhileHeld) {
  TestWindow w({.x = 300, .y = 300});
  Windows().Activate(w.Id());
  Input().MoveCursor(w.ClientOrigin().x + 50, w.ClientOrigin().y + 50);
  for (const MouseButton b : {MouseButton::Left, MouseButton::Right}) {
    const MouseButton other = b == MouseButton::Left ? MouseButton::Right : MouseButton::Left;
    Input().SendButton(b, true);
    PumpUntil([] { return true; });
    EXPECT_TRUE(Input().IsButtonDown(b));
    EXPECT_FALSE(Input().IsButtonDown(other));
    Input().SendButton(b, false);
    PumpUntil([] { return true; });
    EXPECT_FALSE(Input().IsButtonDown(b));
  }
  for (const Key k : {Key::Control, Key::Zero, Key::Minus, Key::Grave}) {
    EXPECT_FALSE(Input().IsKeyDown(k)) << int(k);
    Input().SendKey(k, true);
    EXPECT_TRUE(Input().IsKeyDown(k)) << int(k);
    for (const Key other : {Key::Control, Key::Zero, Key::Minus, Key::Grave}) {
      if (other != k) {
        EXPECT_FALSE(Input().IsKeyDown(other)) << int(k) << " " << int(other);
      }
    }
    Input().SendKey(k, false);
    EXPECT_FALSE(Input().IsKeyDown(k)) << int(k);
  }
}

// Whether this runs under Wine (its ntdll names its version).
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Swaps the mouse buttons for as long as it lives.
class SwappedButtons {
 public:
  SwappedButtons() { SwapMouseButton(TRUE); }
  ~SwappedButtons() { SwapMouseButton(FALSE); }
};

TEST_F(Win32DesktopTest, SwappedButtonsArePhysical) {
  ScopedPlatform platform(desktop_->AsPlatform());
  TestWindow w({.x = 320, .y = 260});
  Windows().Activate(w.Id());
  const Point at{w.ClientOrigin().x + 30, w.ClientOrigin().y + 40};
  EXPECT_FALSE(Input().ButtonsSwapped());
  {
    SwappedButtons swapped;
    EXPECT_TRUE(Input().ButtonsSwapped());
    // The right button is the primary one now: on Windows its press reaches the window as a
    // left one; Wine (8) hands injected presses on unswapped.
    Input().MoveCursor(at.x, at.y);
    Input().SendButton(MouseButton::Right, true);
    EXPECT_TRUE(Input().IsButtonDown(MouseButton::Right));
    EXPECT_FALSE(Input().IsButtonDown(MouseButton::Left));
    EXPECT_TRUE(IsMouseButtonDown(false));  // the primary one
    EXPECT_FALSE(IsMouseButtonDown(true));
    Input().SendButton(MouseButton::Right, false);
    EXPECT_FALSE(IsMouseButtonDown(false));
    EXPECT_TRUE(PumpUntil([&] { return w.Presses().size() == 1; }));
    EXPECT_EQ(w.Presses(), (std::vector<Press>{{!UnderWine(), 30, 40}}));
  }
  EXPECT_FALSE(Input().ButtonsSwapped());
}

TEST_F(Win32DesktopTest, PlatformCarriesTheDesktopsServices) {
  const Platform p = desktop_->AsPlatform();
  EXPECT_EQ(p.windows, &Windows());
  EXPECT_EQ(p.screen, &Screen());
  EXPECT_EQ(p.input, &Input());
  EXPECT_EQ(p.system, &desktop_->System());
  EXPECT_TRUE(p.clock && p.random && p.events);
  // The executable's folder, as every path inside Kelvora is written.
  const std::string dir = p.system->ExecutableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(dir.find('\\'), std::string::npos);
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring exe(path, n);
  const std::wstring name = exe.substr(exe.find_last_of(L"\\/") + 1);
  EXPECT_NE(GetFileAttributesW((WidenPath(dir) + name).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace kelvora
