// CheckAreaInView on the simulated desktop (1920 x 1080 unless a case has monitors of its own):
// where a read part stops being whole in view, pixel for pixel. Windows' rectangles are right
// and bottom exclusive; the read part is in window coordinates with both corners included.
// Windows' invisible resize borders, cloaked windows and click-through overlays are modelled
// here with the sim window's fields; the Win32 calls that tell them are thin (tests/win32).
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/SimDesktop.h"
#include "screen/GameScreen.h"

namespace kelvora {
namespace {

// The game window (800 x 600) and the part read, which shows at screen 300..499 x 150..349.
constexpr Rect kGame{100, 50, 900, 650};
constexpr Rect kPart{200, 100, 399, 299};

struct Cover {
  Rect rect;
  bool own = false;  // one of Kelvora's own windows
  bool shown = true;
  bool minimised = false;
  bool behind = false;        // sent behind the game window
  bool cloaked = false;       // hidden by the compositor (another virtual desktop)
  bool clickThrough = false;  // a layered overlay the mouse goes through
  SimBorders border{};        // invisible resize borders inside the rectangle
};

// Two monitors side by side, the second taller: below the first lies a part of the screen's
// bounding box (3200 x 1440) that no monitor shows.
const std::vector<Rect> kTwoMonitors{{0, 0, 1920, 1080}, {1920, 0, 3200, 1440}};
// Windows' borders at 100 %: 7 px left, right and bottom.
constexpr SimBorders kBorder{7, 0, 7, 7};

enum class Twist {
  None,
  Moved,       // the window moved one pixel since the look
  Resized,     // one pixel wider since the look
  Gone,        // the window was destroyed
  Reparented,  // now inside a window that is not a top-level one
  InFrame,     // the game is a child of a top-level frame (a browser's page)
};

struct Case {
  const char* name;
  Rect game = kGame;
  Rect part = kPart;
  std::vector<Cover> covers{};  // added back to front
  Twist twist = Twist::None;
  bool inView = true;
  ViewFault fault = ViewFault::None;
  SimBorders gameBorder{};
  std::vector<Rect> monitors{};  // none: one monitor, the screen
};

const Case kCases[] = {
    {.name = "NothingInFront"},
    // Another window beside the part, and over it by one pixel, on each side.
    {.name = "CoverStartsOnePastTheLastColumn", .covers = {{{500, 0, 700, 1000}}}},
    {.name = "CoverOverTheLastColumn",
     .covers = {{{499, 0, 700, 1000}}},
     .inView = false,
     .fault = ViewFault::Covered},
    {.name = "CoverStartsOnePastTheLastRow", .covers = {{{0, 350, 1000, 600}}}},
    {.name = "CoverOverTheLastRow",
     .covers = {{{0, 349, 1000, 600}}},
     .inView = false,
     .fault = ViewFault::Covered},
    {.name = "CoverEndsBeforeTheFirstColumn", .covers = {{{0, 0, 300, 1000}}}},
    {.name = "CoverOverTheFirstColumn",
     .covers = {{{0, 0, 301, 1000}}},
     .inView = false,
     .fault = ViewFault::Covered},
    {.name = "CoverEndsAboveTheFirstRow", .covers = {{{0, 0, 1000, 150}}}},
    {.name = "CoverOverTheFirstRow",
     .covers = {{{0, 0, 1000, 151}}},
     .inView = false,
     .fault = ViewFault::Covered},
    {.name = "CoverOnOnePixel",
     .covers = {{{499, 349, 500, 350}}},
     .inView = false,
     .fault = ViewFault::Covered},
    // Windows over the part that do not show, or lie behind the game.
    {.name = "HiddenMinimisedOrBehind",
     .covers = {{.rect = {350, 200, 450, 300}, .shown = false},
                {.rect = {350, 200, 450, 300}, .own = true, .minimised = true},
                {.rect = {0, 0, 1920, 1080}, .behind = true}}},
    // Kelvora's own window over it is named, also when another window lies over it too, in
    // front of it or behind it.
    {.name = "OwnWindowOverIt",
     .covers = {{.rect = {450, 300, 600, 400}, .own = true}},
     .inView = false,
     .fault = ViewFault::CoveredByOwn},
    {.name = "OwnWindowUnderAnotherOverIt",
     .covers = {{.rect = {450, 300, 600, 400}, .own = true}, {.rect = {250, 100, 350, 200}}},
     .inView = false,
     .fault = ViewFault::CoveredByOwn},
    {.name = "OwnWindowOverAnotherOverIt",
     .covers = {{.rect = {250, 100, 350, 200}}, {.rect = {450, 300, 600, 400}, .own = true}},
     .inView = false,
     .fault = ViewFault::CoveredByOwn},
    {.name = "OwnWindowBesideIt", .covers = {{.rect = {500, 150, 700, 350}, .own = true}}},
    // Judged by the visible frames: a window's invisible border over the part covers nothing
    // (Kelvora's own window flush beside the game, a snapped neighbour); one pixel of the
    // visible frame over it does.
    {.name = "OwnWindowsBorderOverIt",
     .covers = {{.rect = {493, 150, 700, 357}, .own = true, .border = kBorder}}},
    {.name = "OwnWindowsFrameOverTheLastColumn",
     .covers = {{.rect = {492, 150, 700, 357}, .own = true, .border = kBorder}},
     .inView = false,
     .fault = ViewFault::CoveredByOwn},
    {.name = "SnappedNeighboursBorderOverIt",
     .covers = {{.rect = {-7, 0, 307, 1087}, .border = kBorder}}},
    {.name = "SnappedNeighboursFrameOverTheFirstColumn",
     .covers = {{.rect = {-7, 0, 308, 1087}, .border = kBorder}},
     .inView = false,
     .fault = ViewFault::Covered},
    {.name = "NeighbourAboveWithItsBottomBorderOverIt",
     .covers = {{.rect = {0, 0, 1000, 157}, .border = kBorder}}},
    // Windows nobody sees: cloaked ones (another virtual desktop, a suspended store app's
    // frame), and click-through overlays over a whole monitor (a game's, a graphics driver's).
    {.name = "CloakedWindowOverIt", .covers = {{.rect = {0, 0, 1920, 1080}, .cloaked = true}}},
    {.name = "CloakedOwnWindowOverIt",
     .covers = {{.rect = {350, 200, 450, 300}, .own = true, .cloaked = true}}},
    {.name = "ClickThroughOverlayOverTheScreen",
     .covers = {{.rect = {0, 0, 1920, 1080}, .clickThrough = true}}},
    {.name = "ClickThroughOverlayOverTheScreenAndOtherOverIt",
     .covers = {{.rect = {0, 0, 1920, 1080}, .clickThrough = true}, {.rect = {450, 300, 600, 400}}},
     .inView = false,
     .fault = ViewFault::Covered},
    {.name = "SmallClickThroughWindowOverIt",  // it may paint over what was read
     .covers = {{.rect = {250, 100, 450, 300}, .clickThrough = true}},
     .inView = false,
     .fault = ViewFault::Covered},
    {.name = "OverlayOverTheScreenThatTakesClicks",
     .covers = {{.rect = {0, 0, 1920, 1080}}},
     .inView = false,
     .fault = ViewFault::Covered},
    // The part against the window's edges: its last column and row are the window's (799, 599);
    // the capture's extra column and row beyond them are not the window's.
    {.name = "PartEndsOnTheWindowsLastColumnAndRow", .part = {600, 400, 799, 599}},
    {.name = "PartReachesOnePastTheWindowsWidth", .part = {600, 400, 800, 599}, .inView = false},
    {.name = "PartReachesOnePastTheWindowsHeight", .part = {600, 400, 799, 600}, .inView = false},
    {.name = "PartStartsLeftOfTheWindow", .part = {-1, 100, 399, 299}, .inView = false},
    {.name = "PartStartsAboveTheWindow", .part = {200, -1, 399, 299}, .inView = false},
    {.name = "OnePixelPart", .part = {0, 0, 0, 0}},
    {.name = "PartInsideOut", .part = {200, 100, 199, 299}, .inView = false},
    // The part against the screen's edges: its last column on the screen's last (1919), its
    // last row on the last row (1079), its first on column or row 0; one pixel further is off.
    {.name = "PartOnTheScreensLastColumn", .game = {1520, 50, 2320, 650}},
    {.name = "PartOnePastTheScreensLastColumn",
     .game = {1521, 50, 2321, 650},
     .inView = false,
     .fault = ViewFault::OffScreen},
    {.name = "PartOnTheScreensLastRow", .game = {100, 780, 900, 1380}},
    {.name = "PartOnePastTheScreensLastRow",
     .game = {100, 781, 900, 1381},
     .inView = false,
     .fault = ViewFault::OffScreen},
    {.name = "PartOnTheScreensFirstColumn", .game = {-200, 50, 600, 650}},
    {.name = "PartLeftOfTheScreen",
     .game = {-201, 50, 599, 650},
     .inView = false,
     .fault = ViewFault::OffScreen},
    {.name = "PartOnTheScreensFirstRow", .game = {100, -100, 900, 500}},
    {.name = "PartAboveTheScreen",
     .game = {100, -101, 900, 499},
     .inView = false,
     .fault = ViewFault::OffScreen},
    // The game's own invisible borders show what lies behind it: a part reaching into them is
    // not the game's (the window's right border starts at its column 793, the bottom at 593).
    {.name = "PartEndsOnTheGamesVisibleFrame", .part = {600, 400, 792, 592}, .gameBorder = kBorder},
    {.name = "PartInTheGamesRightBorder",
     .part = {600, 400, 793, 592},
     .inView = false,
     .gameBorder = kBorder},
    {.name = "PartInTheGamesBottomBorder",
     .part = {600, 400, 792, 593},
     .inView = false,
     .gameBorder = kBorder},
    // On the screen means on a monitor: the part in the gap below the smaller monitor is off it,
    // though inside the screen's bounding box; across both monitors it is on it.
    {.name = "PartOnTheTallerMonitorBelowTheOther",
     .game = {2000, 1000, 2800, 1440},
     .monitors = kTwoMonitors},
    {.name = "PartAcrossBothMonitors", .game = {1700, 50, 2500, 650}, .monitors = kTwoMonitors},
    {.name = "PartOnTheFirstMonitorsLastRow",
     .game = {100, 780, 900, 1380},
     .monitors = kTwoMonitors},
    {.name = "PartOnePastTheFirstMonitorsLastRow",
     .game = {100, 781, 900, 1381},
     .inView = false,
     .fault = ViewFault::OffScreen,
     .monitors = kTwoMonitors},
    {.name = "PartAcrossTheGapsCorner",
     .game = {1620, 781, 2420, 1381},
     .inView = false,
     .fault = ViewFault::OffScreen,
     .monitors = kTwoMonitors},
    {.name = "ClickThroughOverlayOverTheOtherMonitor",
     .game = {1700, 50, 2500, 650},
     .covers = {{.rect = {1920, 0, 3200, 1440}, .clickThrough = true}},
     .monitors = kTwoMonitors},
    // The window changed since the look: nothing the user can mend is named.
    {.name = "WindowMoved", .twist = Twist::Moved, .inView = false},
    {.name = "WindowResized", .twist = Twist::Resized, .inView = false},
    {.name = "WindowGone", .twist = Twist::Gone, .inView = false},
    {.name = "NoLongerATopLevelWindow", .twist = Twist::Reparented, .inView = false},
    // A game inside a frame is judged by the frame's place among the top-level windows.
    {.name = "InAFrameInFront", .twist = Twist::InFrame},
    {.name = "InAFrameUnderACover",
     .covers = {{{450, 300, 600, 400}}},
     .twist = Twist::InFrame,
     .inView = false,
     .fault = ViewFault::Covered},
};

class AreaInView : public ::testing::TestWithParam<Case> {};

TEST_P(AreaInView, NamesWhatHidesThePart) {
  const Case& c = GetParam();
  SimDesktop desk(c.monitors.empty() ? 1920 : 3200, c.monitors.empty() ? 1080 : 1440);
  desk.SetMonitors(c.monitors);
  ScopedPlatform platform(desk.AsPlatform());
  WindowId frame = kNoWindow;
  if (c.twist == Twist::InFrame) {
    SimWindow w;
    w.title = "Browser";
    w.rect = {c.game.left - 20, c.game.top - 40, c.game.right + 20, c.game.bottom + 20};
    frame = desk.AddWindow(std::move(w));
  }
  SimWindow game;
  game.title = "Marivo";
  game.rect = c.game;
  game.invisibleBorder = c.gameBorder;
  game.parent = frame;
  const WindowId window = desk.AddWindow(std::move(game));
  for (const Cover& cover : c.covers) {
    SimWindow w;
    w.title = cover.own ? "Kelvora" : "Notes";
    w.rect = cover.rect;
    w.own = cover.own;
    w.visible = cover.shown;
    w.minimised = cover.minimised;
    w.cloaked = cover.cloaked;
    w.clickThrough = cover.clickThrough;
    w.invisibleBorder = cover.border;
    const WindowId id = desk.AddWindow(std::move(w));
    if (cover.behind) desk.SendToBack(id);
  }
  desk.SetForeground(window);
  SimWindow* w = desk.Find(window);
  switch (c.twist) {
    case Twist::Moved:
      w->rect = {c.game.left + 1, c.game.top, c.game.right + 1, c.game.bottom};
      break;
    case Twist::Resized:
      w->rect.right += 1;
      break;
    case Twist::Gone:
      desk.RemoveWindow(window);
      break;
    case Twist::Reparented:
      w->parent = 0x7777;
      break;  // a window the desktop does not list
    case Twist::None:
    case Twist::InFrame:
      break;
  }

  const AreaView view = CheckAreaInView(window, c.game, c.part);
  EXPECT_EQ(view.inView, c.inView);
  EXPECT_EQ(view.fault, c.fault);
}

INSTANTIATE_TEST_SUITE_P(Cases, AreaInView, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora
