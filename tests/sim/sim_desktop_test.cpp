// The simulated desktop: composition, hit testing, input delivery, timers and the fake clock.
#include "platform/sim/SimDesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvora {
namespace {

constexpr std::uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF,
                        kGrey = 0x808080, kBlack = 0;

DibImagePtr Solid(std::int32_t w, std::int32_t h, std::uint32_t colour) {
  DibImagePtr pic = MakePicture(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) pic->WritePixel(x, y, colour);
  return pic;
}

// Colour 0x00BBGGRR of pixel (x, y), y counted from the top.
std::uint32_t At(const DibImage& img, std::int32_t x, std::int32_t y) {
  const std::uint8_t* p = img.TopRow(y) + 3 * x;
  return p[0] << 16 | p[1] << 8 | p[2];
}

SimWindow Win(Rect r, std::uint32_t colour, WindowId parent = kNoWindow) {
  SimWindow w;
  w.rect = r;
  w.parent = parent;
  w.picture = Solid(r.Width(), r.Height(), colour);
  return w;
}

TEST(SimDesktopScreen, ComposesBackToFrontSkippingHiddenWithChildrenOnParent) {
  SimDesktop desk(40, 30);
  const WindowId back = desk.AddWindow(Win({0, 0, 20, 20}, kRed));
  const WindowId front = desk.AddWindow(Win({10, 10, 30, 30}, kGreen));
  // A child of the back window paints over its parent but under the front window.
  desk.AddWindow(Win({2, 2, 14, 6}, kBlue, back));
  SimWindow hidden = Win({0, 0, 40, 30}, kWhite);
  hidden.visible = false;
  desk.AddWindow(std::move(hidden));
  SimWindow minimised = Win({0, 0, 40, 30}, kWhite);
  minimised.minimised = true;
  desk.AddWindow(std::move(minimised));
  // A painter gets a canvas of the window's size; a picture smaller than its window leaves
  // the rest of the window black, covering what lies behind.
  SimWindow painted;
  painted.rect = {32, 0, 36, 3};
  int paints = 0;
  painted.painter = [&paints](DibImage& c) {
    ASSERT_EQ(c.Width(), 4);
    ASSERT_EQ(c.Height(), 3);
    // The top-right pixel the first time, the top-left one after: each paint starts black.
    c.WritePixel(paints++ == 0 ? 3 : 0, c.Height() - 1, kGrey);
  };
  desk.AddWindow(std::move(painted));
  desk.AddWindow(Win({20, 25, 25, 30}, kGrey));
  DibImagePtr small = Solid(2, 2, kWhite);
  small->WritePixel(0, 1, kGrey);  // top-left: the picture is not drawn upside down
  desk.Find(desk.AddWindow(Win({18, 23, 24, 30}, kWhite)))->picture = std::move(small);
  // Pictures of other depths are drawn through their palette.
  DibImagePtr indexed = std::make_unique<DibImage>();
  ASSERT_TRUE(indexed->Create(2, 1, 8));
  indexed->Palette()[1] = DibQuad{0, 0, 255, 0};
  indexed->Palette()[2] = DibQuad{255, 0, 0, 0};
  indexed->PixelRow(0)[0] = 1;
  indexed->PixelRow(0)[1] = 2;
  SimWindow palette;
  palette.rect = {36, 10, 38, 11};
  palette.picture = std::move(indexed);
  desk.AddWindow(std::move(palette));
  desk.SendToBack(front);  // behind the window it was added in front of

  DibImagePtr screen = desk.ComposeScreen();
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->Width(), 40);
  ASSERT_EQ(screen->Height(), 30);
  const struct {
    std::int32_t x, y;
    std::uint32_t colour;
  } cases[] = {
      {0, 0, kRed},     {19, 9, kRed},    {3, 3, kBlue},   {11, 5, kBlue},  {12, 12, kRed},
      {20, 12, kGreen}, {29, 29, kGreen}, {39, 0, kBlack}, {0, 29, kBlack}, {35, 0, kGrey},
      {32, 0, kBlack},  {18, 23, kGrey},  {36, 10, kRed},  {37, 10, kBlue}, {19, 24, kWhite},
      {20, 25, kBlack}, {23, 29, kBlack}, {24, 29, kGrey},
  };
  for (const auto& c : cases)
    EXPECT_EQ(At(*screen, c.x, c.y), c.colour) << "at " << c.x << "," << c.y;

  desk.BringToFront(front);
  screen = desk.ComposeScreen();
  EXPECT_EQ(At(*screen, 12, 12), kGreen);
  EXPECT_EQ(At(*screen, 11, 5), kBlue);  // the child stays on its parent
  EXPECT_EQ(At(*screen, 32, 0), kGrey);
  EXPECT_EQ(At(*screen, 35, 0), kBlack);
}

TEST(SimDesktopScreen, CaptureReadsBlackOutsideTheScreen) {
  SimDesktop desk(10, 8);
  desk.AddWindow(Win({-5, -5, 20, 20}, kWhite));  // covers the screen and beyond
  struct Case {
    std::int32_t x1, y1, x2, y2;
  };
  for (const Case c : {Case{-2, -3, 2, 1}, Case{7, 5, 12, 9}, Case{-1, -1, 10, 8}}) {
    DibImagePtr cap = desk.CaptureScreen(c.x1, c.y1, c.x2, c.y2);
    ASSERT_TRUE(cap);
    ASSERT_EQ(cap->Width(), c.x2 - c.x1 + 1);
    ASSERT_EQ(cap->Height(), c.y2 - c.y1 + 1);
    for (std::int32_t y = c.y1; y <= c.y2; ++y)
      for (std::int32_t x = c.x1; x <= c.x2; ++x) {
        const bool onScreen = x >= 0 && x < 10 && y >= 0 && y < 8;
        ASSERT_EQ(At(*cap, x - c.x1, y - c.y1), onScreen ? kWhite : kBlack)
            << "screen " << x << "," << y;
      }
  }
  DibImagePtr off = desk.CaptureScreen(50, 50, 51, 51);
  ASSERT_TRUE(off);
  EXPECT_EQ(At(*off, 1, 1), kBlack);
  EXPECT_FALSE(desk.CaptureScreen(5, 5, 4, 5));
}

// Windows' compositor in the sim: invisible borders show what lies behind but take the mouse, a
// cloaked window neither shows nor takes it, a click-through overlay shows but lets the mouse
// through, and what no monitor shows reads black.
TEST(SimDesktopScreen, BordersCloakedWindowsOverlaysAndMonitors) {
  SimDesktop desk(30, 20);
  desk.SetMonitors({{0, 0, 20, 20}, {20, 0, 30, 10}});  // the gap: x 20..29, y 10..19
  const WindowId back = desk.AddWindow(Win({0, 0, 30, 20}, kRed));
  SimWindow bordered = Win({2, 2, 12, 12}, kGreen);
  bordered.invisibleBorder = {2, 0, 2, 2};  // the frame: 4..9 x 2..9
  const WindowId framed = desk.AddWindow(std::move(bordered));
  SimWindow cloaked = Win({14, 2, 18, 6}, kBlue);
  cloaked.cloaked = true;
  const WindowId elsewhere = desk.AddWindow(std::move(cloaked));
  SimWindow overlay = Win({14, 12, 18, 16}, kWhite);
  overlay.clickThrough = true;
  desk.AddWindow(std::move(overlay));
  SimWindow empty;  // an overlay showing nothing
  empty.rect = {0, 0, 30, 20};
  empty.clickThrough = true;
  desk.AddWindow(std::move(empty));

  DibImagePtr screen = desk.ComposeScreen();
  ASSERT_TRUE(screen);
  const struct {
    Point p;
    std::uint32_t colour;
    WindowId hit;
  } cases[] = {
      {{3, 5}, kRed, framed},   {{4, 5}, kGreen, framed}, {{9, 9}, kGreen, framed},
      {{10, 5}, kRed, framed},  {{5, 10}, kRed, framed},  {{15, 3}, kRed, back},
      {{15, 13}, kWhite, back}, {{25, 5}, kRed, back},    {{25, 15}, kBlack, back},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(At(*screen, c.p.x, c.p.y), c.colour) << c.p.x << "," << c.p.y;
    EXPECT_EQ(desk.WindowAtPoint(c.p), c.hit) << c.p.x << "," << c.p.y;
  }
  Rect frame;
  ASSERT_TRUE(desk.VisibleFrame(framed, frame));
  EXPECT_EQ(frame, (Rect{4, 2, 10, 10}));
  EXPECT_FALSE(desk.IsVisible(elsewhere));
  EXPECT_EQ(desk.Monitors().size(), 2u);
}

TEST(SimDesktopScreen, PainterMayChangeTheDesktopWhilePainting) {
  SimDesktop desk(20, 10);
  SimWindow self;
  self.rect = {0, 0, 10, 10};
  WindowId selfId = kNoWindow;
  self.painter = [&](DibImage& c) {
    c.WritePixel(0, c.Height() - 1, kGreen);
    desk.RemoveWindow(selfId);  // gone while its picture is being drawn
    desk.AddWindow(Win({10, 0, 20, 10}, kRed));
  };
  desk.AddWindow(Win({5, 0, 15, 10}, kBlue));
  selfId = desk.AddWindow(std::move(self));
  DibImagePtr screen = desk.ComposeScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(At(*screen, 0, 0), kGreen);  // what the painter drew still shows
  EXPECT_EQ(At(*screen, 12, 0), kBlue);  // the new window was not in this picture
  EXPECT_FALSE(desk.Exists(selfId));
  EXPECT_EQ(At(*desk.ComposeScreen(), 12, 0), kRed);
}

TEST(SimDesktopWindows, WindowAtPointFindsTheDeepestShownWindow) {
  SimDesktop desk(100, 100);
  const WindowId under = desk.AddWindow(Win({0, 0, 100, 100}, kRed));
  const WindowId top = desk.AddWindow(Win({10, 10, 60, 60}, kRed));
  const WindowId child = desk.AddWindow(Win({20, 20, 40, 40}, kGreen, top));
  const WindowId grandchild = desk.AddWindow(Win({25, 25, 30, 30}, kBlue, child));
  const WindowId hiddenChild = desk.AddWindow(Win({45, 45, 55, 55}, kBlue, top));
  desk.Find(hiddenChild)->visible = false;
  SimWindow min = Win({70, 70, 90, 90}, kBlue);
  min.minimised = true;
  desk.AddWindow(std::move(min));
  // A child reaching past its parent is still hit where it shows.
  const WindowId overhang = desk.AddWindow(Win({55, 5, 65, 15}, kBlue, top));

  const struct {
    Point p;
    WindowId expected;
  } cases[] = {
      {{5, 5}, under},      {{10, 10}, top},   {{59, 59}, top},     {{60, 60}, under},
      {{20, 20}, child},    {{39, 39}, child}, {{40, 40}, top},     {{27, 27}, grandchild},
      {{50, 50}, top},      {{80, 80}, under}, {{64, 5}, overhang}, {{100, 5}, kNoWindow},
      {{-1, 5}, kNoWindow},
  };
  for (const auto& c : cases)
    EXPECT_EQ(desk.WindowAtPoint(c.p), c.expected) << c.p.x << "," << c.p.y;

  desk.Find(top)->visible = false;
  EXPECT_EQ(desk.WindowAtPoint({27, 27}), under);
  EXPECT_FALSE(desk.IsVisible(grandchild));  // hidden with its ancestor
}

TEST(SimDesktopWindows, RemovedWindowsAnswerAsUnknown) {
  SimDesktop desk;
  SimWindow w = Win({0, 0, 10, 10}, kRed);
  w.title = "Marivo";
  w.className = "firefox";
  w.own = true;
  const WindowId top = desk.AddWindow(std::move(w));
  const WindowId child = desk.AddWindow(Win({1, 1, 5, 5}, kRed, top));
  const WindowId other = desk.AddWindow(Win({20, 20, 30, 30}, kRed));
  EXPECT_EQ(desk.Descendants(top), std::vector<WindowId>{child});
  EXPECT_EQ(desk.TopLevelWindows(), (std::vector<WindowId>{other, top}));
  desk.Activate(child);
  EXPECT_EQ(desk.Foreground(), top);
  EXPECT_EQ(desk.TopLevelWindows().front(), top);  // activation raises
  EXPECT_TRUE(desk.IsOwnWindow(top));

  desk.RemoveWindow(top);
  for (WindowId id : {top, child}) {
    Rect r;
    EXPECT_FALSE(desk.Exists(id));
    EXPECT_FALSE(desk.GetRect(id, r));
    EXPECT_FALSE(desk.IsVisible(id));
    EXPECT_FALSE(desk.IsOwnWindow(id));
    EXPECT_EQ(desk.Title(id), "");
    EXPECT_EQ(desk.Parent(id), kNoWindow);
    EXPECT_TRUE(desk.Descendants(id).empty());
  }
  EXPECT_EQ(desk.Foreground(), kNoWindow);
  EXPECT_EQ(desk.TopLevelWindows(), std::vector<WindowId>{other});
  desk.Activate(top);  // gone: nothing happens
  EXPECT_EQ(desk.Foreground(), kNoWindow);
}

struct Received {
  WindowId window;
  Point at;
  MouseButton button;
  bool down;
};

TEST(SimDesktopInput, ButtonUpGoesToTheWindowThatGotTheDown) {
  SimDesktop desk(200, 200);
  std::vector<Received> got;
  auto add = [&](Rect r) {
    SimWindow w = Win(r, kRed);
    const WindowId id = desk.AddWindow(std::move(w));
    desk.Find(id)->onClick = [&got, id](Point p, MouseButton b, bool down) {
      got.push_back({id, p, b, down});
    };
    return id;
  };
  const WindowId a = add({10, 20, 60, 70});
  const WindowId b = add({100, 100, 150, 150});

  desk.MoveCursor(15, 27);
  desk.SendButton(MouseButton::Left, true);
  EXPECT_TRUE(desk.IsButtonDown(MouseButton::Left));
  desk.MoveCursor(120, 130);  // dragged over b
  desk.SendButton(MouseButton::Left, false);
  desk.MoveCursor(500, -4);  // kept on the screen
  EXPECT_EQ(desk.CursorPos(), (Point{199, 0}));
  desk.SendButton(MouseButton::Right, true);  // over the bare desktop
  desk.SendButton(MouseButton::Right, false);

  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].window, a);
  EXPECT_EQ(got[0].at, (Point{5, 7}));
  EXPECT_TRUE(got[0].down);
  EXPECT_EQ(got[1].window, a);
  EXPECT_EQ(got[1].at, (Point{110, 110}));
  EXPECT_FALSE(got[1].down);

  const auto& log = desk.InputLog();
  ASSERT_EQ(log.size(), 7u);
  const SimInputEvent::Kind kinds[] = {SimInputEvent::Move,    SimInputEvent::ButtonDown,
                                       SimInputEvent::Move,    SimInputEvent::ButtonUp,
                                       SimInputEvent::Move,    SimInputEvent::ButtonDown,
                                       SimInputEvent::ButtonUp};
  const WindowId targets[] = {a, a, b, a, kNoWindow, kNoWindow, kNoWindow};
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].kind, kinds[i]) << i;
    EXPECT_EQ(log[i].target, targets[i]) << i;
  }
  EXPECT_EQ(log[5].button, MouseButton::Right);
}

TEST(SimDesktopInput, ReceiverMayRemoveItsWindowAndKeysGoToTheForeground) {
  SimDesktop desk;
  const WindowId w = desk.AddWindow(Win({0, 0, 50, 50}, kRed));
  int downs = 0;
  desk.Find(w)->onClick = [&](Point, MouseButton, bool down) {
    if (down) ++downs;
    desk.RemoveWindow(w);
  };
  std::vector<std::pair<Key, bool>> keys;
  const WindowId k = desk.AddWindow(Win({60, 0, 80, 20}, kRed));
  desk.Find(k)->onKey = [&](Key key, bool down) { keys.push_back({key, down}); };

  desk.MoveCursor(5, 5);
  desk.SendButton(MouseButton::Left, true);
  desk.SendButton(MouseButton::Left, false);
  EXPECT_EQ(downs, 1);
  EXPECT_FALSE(desk.Exists(w));
  EXPECT_EQ(desk.InputLog().back().target, kNoWindow);

  desk.SendKey(Key::Control, true);  // no foreground window: logged, delivered nowhere
  desk.SetForeground(k);
  desk.SendKey(Key::Zero, true);
  desk.SendKey(Key::Zero, false);
  EXPECT_TRUE(desk.IsKeyDown(Key::Control));
  EXPECT_FALSE(desk.IsKeyDown(Key::Zero));
  EXPECT_EQ(keys, (std::vector<std::pair<Key, bool>>{{Key::Zero, true}, {Key::Zero, false}}));
  EXPECT_EQ(desk.InputLog().back().target, k);
}

// What Windows does to a program that is not elevated: its presses into an elevated window's
// tree are dropped, an elevated window in front keeps the foreground, and a confined cursor
// stops at the confinement's edge.
TEST(SimDesktopInput, ElevatedWindowsDropPressesAndKeepTheForegroundAndTheCursorStaysConfined) {
  SimDesktop desk(200, 100);
  const WindowId game = desk.AddWindow(Win({0, 0, 100, 100}, kRed));
  const WindowId child = desk.AddWindow(Win({10, 10, 50, 50}, kGreen, game));
  const WindowId other = desk.AddWindow(Win({100, 0, 200, 100}, kBlue));
  int presses = 0;
  desk.Find(child)->onClick = [&](Point, MouseButton, bool down) { presses += down; };
  desk.Find(game)->elevated = true;
  EXPECT_FALSE(desk.TakesOurInput(game));
  EXPECT_FALSE(desk.TakesOurInput(child));
  EXPECT_TRUE(desk.TakesOurInput(other));
  desk.MoveCursor(20, 20);
  EXPECT_EQ(desk.CursorPos(), (Point{20, 20}));  // the cursor moves over it
  desk.SendButton(MouseButton::Left, true);
  desk.SendButton(MouseButton::Left, false);
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(desk.InputLog().back().target, kNoWindow);
  desk.Find(game)->elevated = false;
  desk.SendButton(MouseButton::Left, true);
  EXPECT_EQ(presses, 1);

  desk.Find(other)->elevated = true;
  desk.SetForeground(other);
  EXPECT_FALSE(desk.ActivateChecked(child));
  EXPECT_EQ(desk.Foreground(), other);
  EXPECT_EQ(desk.TopLevelWindows().front(), other);  // not raised either
  EXPECT_TRUE(desk.ActivateChecked(other));
  desk.Find(other)->elevated = false;
  EXPECT_TRUE(desk.ActivateChecked(child));
  EXPECT_EQ(desk.Foreground(), game);

  desk.ConfineCursor({100, 0, 200, 50});
  desk.MoveCursor(20, 80);
  EXPECT_EQ(desk.CursorPos(), (Point{100, 49}));
  desk.ConfineCursor({});
  desk.MoveCursor(20, 80);
  EXPECT_EQ(desk.CursorPos(), (Point{20, 80}));
}

TEST(SimDesktopTimers, FireInOrderOfDueTimeAndRearm) {
  SimDesktop desk;
  std::vector<std::pair<int, std::uint32_t>> fired;
  desk.SetTimer(1, 10, [&] { fired.push_back({1, desk.TickCount()}); });
  desk.SetTimer(2, 25, [&] { fired.push_back({2, desk.TickCount()}); });
  desk.RunFor(50);
  EXPECT_EQ(fired, (std::vector<std::pair<int, std::uint32_t>>{
                       {1, 10}, {1, 20}, {2, 25}, {1, 30}, {1, 40}, {1, 50}, {2, 50}}));
  EXPECT_EQ(desk.TimerPeriod(1), 10u);
  EXPECT_EQ(desk.TimerPeriod(3), 0u);

  // A long jump fires each due timer once, then the period counts from now.
  fired.clear();
  desk.Advance(1000);
  desk.PumpMessages();
  desk.PumpMessages();
  EXPECT_EQ(fired, (std::vector<std::pair<int, std::uint32_t>>{{1, 1050}, {2, 1050}}));
  desk.RunFor(10);
  EXPECT_EQ(fired.back(), (std::pair<int, std::uint32_t>{1, 1060}));
}

TEST(SimDesktopTimers, HandlersMayKillSetAndPumpButNeverReenterThemselves) {
  SimDesktop desk;
  int once = 0, second = 0, third = 0, depth = 0, maxDepth = 0;
  bool inSecond = false, inThird = false, reentered = false;
  // Kills itself on entry: fires once.
  desk.SetTimer(1, 5, [&] {
    desk.KillTimer(1);
    ++once;
  });
  // Kills itself, pumps for longer than its period, then re-arms.
  std::function<void()> secondHandler = [&] {
    desk.KillTimer(2);
    reentered |= inSecond;
    inSecond = true;
    ++second;
    maxDepth = std::max(maxDepth, ++depth);
    desk.RunFor(30);
    --depth;
    inSecond = false;
    desk.SetTimer(2, 20, secondHandler);
  };
  desk.SetTimer(2, 20, secondHandler);
  // Periodic and pumping past its own period without killing itself.
  desk.SetTimer(3, 7, [&] {
    reentered |= inThird;
    inThird = true;
    ++third;
    maxDepth = std::max(maxDepth, ++depth);
    desk.RunFor(8);
    --depth;
    inThird = false;
  });
  desk.RunFor(100);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(desk.TimerActive(1));
  EXPECT_TRUE(desk.TimerActive(2));  // re-armed at the end of its handler
  EXPECT_GT(second, 1);
  EXPECT_GT(third, 1);
  EXPECT_FALSE(reentered);
  EXPECT_EQ(maxDepth, 2);  // the two pumping timers nest in each other, never in themselves
}

TEST(SimDesktopClock, TickWrapsWhileTimersKeepTheirTime) {
  SimDesktop desk;
  desk.SetTick(0xFFFFFFF0u);
  std::vector<std::uint32_t> ticks;
  desk.SetTimer(9, 32, [&] { ticks.push_back(desk.TickCount()); });
  desk.RunFor(70);
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{0x10u, 0x30u}));
  EXPECT_EQ(desk.TickCount(), 0x36u);
  EXPECT_EQ(desk.ElapsedMs(), 70u);

  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 59;
  desk.SetLocalTime(t);
  desk.Advance(1500);
  const std::tm now = desk.LocalTime();
  EXPECT_EQ(now.tm_year, 2027 - 1900);
  EXPECT_EQ(now.tm_yday, 0);
  EXPECT_EQ(now.tm_sec, 0);
}

TEST(SimDesktopPlatform, AsPlatformServesEveryServiceAndARepeatableRandom) {
  SimDesktop desk;
  Platform p = desk.AsPlatform();
  ScopedPlatform scope(p);
  EXPECT_EQ(ThePlatform().windows, static_cast<WindowService*>(&desk));
  EXPECT_EQ(ThePlatform().clock, static_cast<ClockService*>(&desk));
  EXPECT_EQ(ThePlatform().events, static_cast<EventService*>(&desk));
  EXPECT_EQ(ThePlatform().random, static_cast<RandomService*>(&desk.Random()));
  EXPECT_EQ(ThePlatform().random->Next(), 41);  // the classic generator seeded with 1
  desk.Random().Seed(1);
  EXPECT_EQ(ThePlatform().random->Next(), 41);
  ThePlatform().system->PlaySoundFile("/tmp/a.wav");
  EXPECT_EQ(desk.SoundsPlayed(), std::vector<std::string>{"/tmp/a.wav"});
}

}  // namespace
}  // namespace kelvora
