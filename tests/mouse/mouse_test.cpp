// Mouse input, timing and geometry primitives, driven on the simulated desktop.
#include "input/Mouse.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "platform/sim/SimDesktop.h"

namespace kelvora {
namespace {

struct Click {
  Point at;
  MouseButton button;
  bool down;
};

class MouseTest : public ::testing::Test {
 protected:
  MouseTest() : scope_(desk_.AsPlatform()) {
    SimWindow w;
    w.rect = {300, 400, 1100, 1000};
    window_ = desk_.AddWindow(std::move(w));
    desk_.Find(window_)->onClick = [this](Point p, MouseButton b, bool down) {
      clicks_.push_back({p, b, down});
    };
  }

  SimDesktop desk_;
  ScopedPlatform scope_;
  WindowId window_ = kNoWindow;
  std::vector<Click> clicks_;
};

TEST_F(MouseTest, ClickInRectPicksFromTheHalfOpenRangeWithTheFirstTwoRandoms) {
  std::set<std::int32_t> xs, ys;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    desk_.Random().Seed(seed);
    LcgRandom reference(seed);
    const int r1 = reference.Next(), r2 = reference.Next();
    clicks_.clear();
    ASSERT_TRUE(ClickInRect(window_, 100, 200, 106, 206, false, 0, 0));
    ASSERT_EQ(clicks_.size(), 2u);
    const Point p = clicks_[0].at;
    ASSERT_EQ(p, (Point{100 + r1 % 6, 200 + r2 % 6})) << "seed " << seed;
    xs.insert(p.x);
    ys.insert(p.y);
  }
  EXPECT_EQ(xs, (std::set<std::int32_t>{100, 101, 102, 103, 104, 105}));
  EXPECT_EQ(ys, (std::set<std::int32_t>{200, 201, 202, 203, 204, 205}));
}

TEST_F(MouseTest, ClickSendsMoveDownUpAndMovesBackAfterTheDelays) {
  for (const bool restore : {true, false}) {
    SCOPED_TRACE(restore ? "restoring" : "not restoring");
    desk_.SetCursor({5, 7});
    desk_.ClearInputLog();
    desk_.Random().Seed(77);
    LcgRandom reference(77);
    const int r1 = reference.Next(), r2 = reference.Next(), r3 = reference.Next();
    const Point clicked{300 + 10 + r1 % 10, 400 + 20 + r2 % 10};
    const std::uint32_t t0 = desk_.TickCount();

    ASSERT_TRUE(ClickInRect(window_, 10, 20, 20, 30, restore, 20, 3));

    const auto& log = desk_.InputLog();
    ASSERT_EQ(log.size(), restore ? 4u : 3u);
    EXPECT_EQ(log[0].kind, SimInputEvent::Move);
    EXPECT_EQ(log[0].at, clicked);
    EXPECT_EQ(log[0].tick, t0);
    EXPECT_EQ(log[1].kind, SimInputEvent::ButtonDown);
    EXPECT_EQ(log[1].tick - log[0].tick, 3u);  // preDelay
    EXPECT_EQ(log[2].kind, SimInputEvent::ButtonUp);
    const std::uint32_t hold = log[2].tick - log[1].tick;
    EXPECT_EQ(hold, 8u + r3 % 8);
    EXPECT_GE(hold, 8u);
    EXPECT_LE(hold, 15u);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(log[i].button, MouseButton::Left);
      EXPECT_EQ(log[i].at, clicked);
      EXPECT_EQ(log[i].target, window_);
    }
    if (restore) {
      EXPECT_EQ(log[3].kind, SimInputEvent::Move);
      EXPECT_EQ(log[3].tick - log[2].tick, 20u);  // restoreDelay
      EXPECT_EQ(desk_.CursorPos(), (Point{5, 7}));
    } else {
      EXPECT_EQ(desk_.CursorPos(), clicked);
    }
    EXPECT_EQ(desk_.PumpCount(), 0u);  // the sleeps of a click dispatch nothing
  }
}

TEST_F(MouseTest, SwappedButtonsClickAndTestTheRightPhysicalButton) {
  desk_.SetButtonsSwapped(true);
  ASSERT_TRUE(ClickInRect(window_, 0, 0, 5, 5, true, 20, 0));
  ASSERT_EQ(clicks_.size(), 2u);
  EXPECT_EQ(clicks_[0].button, MouseButton::Right);
  EXPECT_EQ(clicks_[1].button, MouseButton::Right);
  EXPECT_FALSE(desk_.IsButtonDown(MouseButton::Right));  // released again

  const struct {
    bool swapped;
    MouseButton held;
    bool secondary;
    bool expected;
  } cases[] = {
      {false, MouseButton::Left, false, true},   {false, MouseButton::Left, true, false},
      {false, MouseButton::Right, false, false}, {false, MouseButton::Right, true, true},
      {true, MouseButton::Left, false, false},   {true, MouseButton::Left, true, true},
      {true, MouseButton::Right, false, true},   {true, MouseButton::Right, true, false},
  };
  for (const auto& c : cases) {
    desk_.SetButtonsSwapped(c.swapped);
    desk_.SetButtonDown(MouseButton::Left, c.held == MouseButton::Left);
    desk_.SetButtonDown(MouseButton::Right, c.held == MouseButton::Right);
    EXPECT_EQ(IsMouseButtonDown(c.secondary), c.expected)
        << "swapped " << c.swapped << " secondary " << c.secondary;
  }
}

TEST_F(MouseTest, ClosedWindowSendsNothingButUsesTwoRandoms) {
  desk_.RemoveWindow(window_);
  desk_.Random().Seed(5);
  LcgRandom reference(5);
  reference.Next();
  reference.Next();
  EXPECT_FALSE(ClickInRect(window_, 0, 0, 10, 10, true, 20, 0));
  EXPECT_FALSE(ClickInRect(kNoWindow, 0, 0, 10, 10, true, 20, 0));
  EXPECT_TRUE(desk_.InputLog().empty());
  EXPECT_EQ(desk_.TickCount(), 0u);
  reference.Next();
  reference.Next();
  EXPECT_EQ(desk_.Random().Next(), reference.Next());
}

TEST_F(MouseTest, APointBeyondTheScreenIsNotPressed) {
  // The window reaches below the screen (1080 high): the cursor stops at the screen's edge, so a
  // press there would land elsewhere in the window.
  desk_.Find(window_)->rect = {300, 400, 1100, 1300};
  desk_.SetCursor({5, 7});
  EXPECT_FALSE(ClickInRect(window_, 10, 690, 20, 700, true, 20, 0));
  EXPECT_TRUE(clicks_.empty());
  EXPECT_EQ(desk_.CursorPos(), (Point{5, 7}));
  EXPECT_TRUE(ClickInRect(window_, 10, 660, 20, 670, true, 20, 0));
  EXPECT_EQ(clicks_.size(), 2u);
}

// The cursor is read back after the move: the button goes down only where the cursor arrived,
// within a pixel, and nothing at all goes to a window whose program takes no input from us.
TEST_F(MouseTest, PressesOnlyWhereTheCursorArrivedAndSendsNothingIntoAnElevatedWindow) {
  const struct {
    const char* name;
    Rect confine;  // the cursor kept inside; empty: free
    bool elevated;
    ClickOutcome outcome;
    std::size_t events;  // sent: move, down, up, move back
  } cases[] = {
      {"free", {}, false, ClickOutcome::Pressed, 4},
      {"held a pixel short", {0, 0, 310, 1080}, false, ClickOutcome::Pressed, 4},
      {"held two pixels short", {0, 0, 309, 1080}, false, ClickOutcome::CursorAway, 2},
      {"held above", {0, 0, 1920, 419}, false, ClickOutcome::CursorAway, 2},
      {"the window's program elevated", {}, true, ClickOutcome::InputRefused, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    desk_.ConfineCursor(c.confine);
    desk_.Find(window_)->elevated = c.elevated;
    desk_.SetCursor({5, 7});
    desk_.ClearInputLog();
    clicks_.clear();
    // One pixel to click: the point is (310, 420) on the screen.
    EXPECT_EQ(TryClickInRect(window_, 10, 20, 11, 21, true, 20, 0), c.outcome);
    EXPECT_EQ(desk_.InputLog().size(), c.events);
    EXPECT_EQ(clicks_.size(), c.outcome == ClickOutcome::Pressed ? 2u : 0u);
    EXPECT_EQ(desk_.CursorPos(), (Point{5, 7}));  // put back whatever happened
  }
}

TEST_F(MouseTest, WaitPumpingWaitsTheFullTimeAcrossTheTickWrap) {
  WaitPumping(0);
  EXPECT_EQ(desk_.PumpCount(), 0u);
  EXPECT_EQ(desk_.ElapsedMs(), 0u);

  int fired = 0;
  desk_.SetTimer(7, 10, [&] { ++fired; });
  desk_.SetTick(0xFFFFFFF0u);
  WaitPumping(100);
  EXPECT_EQ(desk_.ElapsedMs(), 100u);
  EXPECT_EQ(desk_.TickCount(), 0x54u);
  EXPECT_EQ(desk_.PumpCount(), 100u);
  EXPECT_EQ(fired, 9);  // due at 10..90; the tick at 100 ends the wait before it is pumped
}

TEST_F(MouseTest, GeometryFollowsTheOuterRectangle) {
  SimWindow w;
  w.rect = {10, 20, 810, 620};
  const WindowId win = desk_.AddWindow(std::move(w));
  const struct {
    std::int32_t x, y;
    bool in;
  } cases[] = {{800, 600, true},  {0, 0, true},   {801, 600, false},
               {800, 601, false}, {-1, 0, false}, {0, -1, false}};
  for (const auto& c : cases) EXPECT_EQ(IsPointInWindow(win, c.x, c.y), c.in) << c.x << "," << c.y;
  EXPECT_FALSE(IsPointInWindow(999, 0, 0));

  EXPECT_EQ(WindowPointToScreen(win, 5, 6), (Point{15, 26}));
  Point p{-3, 4};
  WindowToScreen(win, p);
  EXPECT_EQ(p, (Point{7, 24}));
  EXPECT_EQ(MoveMouseTo(959, 540), 1);
  EXPECT_EQ(desk_.CursorPos(), (Point{959, 540}));
  Rect r;
  EXPECT_EQ(&MakeShiftedRect(r, 1, 2, 3, 4, 10), &r);
  EXPECT_EQ(r, (Rect{11, 2, 13, 4}));
}

TEST_F(MouseTest, TopLevelAncestorStopsBelowTheDesktop) {
  SimWindow child;
  child.rect = {310, 410, 400, 500};
  child.parent = window_;
  const WindowId c = desk_.AddWindow(std::move(child));
  SimWindow grandchild;
  grandchild.rect = {320, 420, 330, 430};
  grandchild.parent = c;
  const WindowId g = desk_.AddWindow(std::move(grandchild));

  EXPECT_EQ(GetTopLevelAncestor(kNoWindow), kNoWindow);
  EXPECT_EQ(GetTopLevelAncestor(window_), window_);
  EXPECT_EQ(GetTopLevelAncestor(c), window_);
  EXPECT_EQ(GetTopLevelAncestor(g), window_);
  EXPECT_EQ(GetTopLevelAncestor(desk_.Root()), desk_.Root());
}

TEST(MouseMath, PointDistanceAndEquality) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  EXPECT_FLOAT_EQ(PointDistance(0, 0, 3, 4), 5.0f);
  EXPECT_FLOAT_EQ(PointDistance(100, 50, 116, 50), 16.0f);
  EXPECT_FLOAT_EQ(PointDistance(-7, -7, -7, -7), 0.0f);
  // Far apart points do not overflow into a negative sum.
  EXPECT_FLOAT_EQ(PointDistance(kMin, 0, kMax, 0), 4294967295.0f);
  EXPECT_TRUE(PointsEqual(3, -4, 3, -4));
  EXPECT_FALSE(PointsEqual(3, -4, -4, 3));
}

TEST(MouseNoPlatform, PrimitivesWithoutADesktopDoNothingQuietly) {
  ScopedPlatform none(Platform{});  // std defaults only: no windows, screen or input
  EXPECT_FALSE(ClickInRect(42, 0, 0, 10, 10, true, 0, 0));
  EXPECT_EQ(MoveMouseTo(1, 1), 0);
  EXPECT_FALSE(IsMouseButtonDown(false));
  EXPECT_FALSE(IsPointInWindow(42, 0, 0));
  EXPECT_EQ(GetTopLevelAncestor(42), 42u);
}

}  // namespace
}  // namespace kelvora
