// Move execution on the simulated desktop: what gets clicked, when, and when nothing is.
#include "tests/support/PlayFixture.h"

namespace kelvora {
namespace {

class MoveExecution : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    OpenTable(5);
    ASSERT_EQ(ReadFound()[0], 'X');  // the title screen's PLAY button
    desk_.SetCursor({5, 5});
    desk_.ClearInputLog();
  }
  int Count(SimInputEvent::Kind kind) const {
    int n = 0;
    for (const SimInputEvent& e : desk_.InputLog()) n += e.kind == kind;
    return n;
  }
  int Clicks() const { return Count(SimInputEvent::ButtonDown); }
};

TEST_F(MoveExecution, PlaysOnlyWhileAutoPlayIsOnAndTheGameIsInFront) {
  EXPECT_FALSE(Play({0}).clicked);
  EXPECT_EQ(Clicks(), 0);  // auto-play off

  flags_.autoPlayOn = true;
  SimWindow other;
  other.title = "Notes";
  other.rect = {1200, 100, 1700, 600};
  const WindowId notes = desk_.AddWindow(std::move(other));
  desk_.SetForeground(notes);
  Play({0});
  EXPECT_EQ(Clicks(), 0);  // another window in front

  desk_.SetForeground(table_->Id());
  desk_.SetButtonDown(MouseButton::Left, true);
  Play({0});
  EXPECT_EQ(Clicks(), 0);  // the user holds the button
  desk_.SetButtonDown(MouseButton::Left, false);

  EXPECT_TRUE(Play({0}).clicked);
  ASSERT_EQ(Clicks(), 1);
  const SimInputEvent& down = desk_.InputLog()[1];
  EXPECT_EQ(down.target, table_->Id());
  EXPECT_EQ(desk_.CursorPos(), (Point{5, 5}));  // put back where the user left it
  EXPECT_EQ(table_->Game().GetView().kind, marivo::kKindLobby);
  EXPECT_EQ(table_->Game().Stats().misses, 0);
}

TEST_F(MoveExecution, PlayAgainOnlyWhenANewGameIsWanted) {
  marivo::Game& game = table_->Game();
  for (int i = 0; i < 2000 && game.GetView().kind != marivo::kKindGameOver; ++i)
    game.Click(game.CorrectClickPoints().front(), 0);
  ASSERT_EQ(game.GetView().kind, marivo::kKindGameOver);
  ASSERT_EQ(ReadFound()[5], 'X');
  flags_.autoPlayOn = true;
  TheSettings().AlwaysPlayAgain = false;
  Play({5});
  EXPECT_EQ(Clicks(), 0);
  flags_.playHintMode = true;
  Play({5});
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(game.GetView().kind, marivo::kKindTable);
}

TEST_F(MoveExecution, TargetPointNeedsItsWholeBoxInsideTheWindow) {
  flags_.autoPlayOn = true;
  struct {
    Point target;
    int clicks;
  } cases[] = {
      {{2, 300}, 0}, {{3, 300}, 1},   {{0, 0}, 0},    {{-1, -1}, 0},
      {{-4, -4}, 0}, {{997, 300}, 1}, {{998, 300}, 0}};  // the right limit, 1000, is inside
  for (const auto& c : cases) {
    desk_.ClearInputLog();
    Play({kActionTarget}, c.target);
    EXPECT_EQ(Clicks(), c.clicks) << c.target.x << "," << c.target.y;
  }
}

TEST_F(MoveExecution, WaitsOnceBetweenTwoActionsAndDropsTheRestWhenTheFocusGoes) {
  flags_.autoPlayOn = true;
  TheSettings().PlaySpeed = 2;
  const Point target{400, 300};
  std::uint32_t start = desk_.TickCount();
  Play({kActionTarget}, target);
  EXPECT_LT(desk_.TickCount() - start, 602u);  // one action: no wait

  desk_.ClearInputLog();
  start = desk_.TickCount();
  Play({kActionTarget, kActionTarget}, target);
  EXPECT_EQ(Clicks(), 2);
  const auto& log = desk_.InputLog();
  ASSERT_EQ(log.size(), 8u);
  EXPECT_GE(log[4].tick - log[3].tick, 602u);  // the wait lies between the two clicks
  EXPECT_LT(desk_.TickCount() - start, 2 * 602u);

  // A timer that fires during the wait takes the focus away: the second click is dropped.
  desk_.ClearInputLog();
  desk_.SetTimer(42, 100, [this] {
    desk_.KillTimer(42);
    desk_.SetForeground(kNoWindow);
  });
  Play({kActionTarget, kActionTarget}, target);
  EXPECT_EQ(Clicks(), 1);
}

// A click that cannot reach the game is not played, and the move says why: the game's program
// runs elevated (Windows would drop the press: nothing is sent), or the cursor is kept away from
// the point (nothing is pressed). The later actions are dropped with it, without their wait; once
// the cause is gone the same move plays.
TEST_F(MoveExecution, AClickThatCannotReachTheGameIsNotPlayed) {
  const struct {
    const char* name;
    bool elevated;
    Rect confine;
  } cases[] = {
      {"the game's program elevated", true, {}},
      {"the cursor confined beside the game", false, {1200, 0, 1920, 1080}},
  };
  flags_.autoPlayOn = true;
  TheSettings().PlaySpeed = 2;
  const Point target{400, 300};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    desk_.Find(table_->Id())->elevated = c.elevated;
    desk_.ConfineCursor(c.confine);
    desk_.ClearInputLog();
    const int tableClicks = table_->Game().Stats().clicks;
    const std::uint32_t start = desk_.TickCount();
    const MoveResult result = Play({kActionTarget, kActionTarget}, target);
    EXPECT_FALSE(result.clicked);
    EXPECT_EQ(result.inputRefused, c.elevated);
    EXPECT_EQ(result.cursorAway, !c.elevated);
    EXPECT_EQ(Clicks(), 0);
    if (c.elevated) {
      EXPECT_TRUE(desk_.InputLog().empty());
    }
    EXPECT_EQ(table_->Game().Stats().clicks, tableClicks);
    EXPECT_LT(desk_.TickCount() - start, 602u);  // the second action is not waited for

    desk_.Find(table_->Id())->elevated = false;
    desk_.ConfineCursor({});
    desk_.ClearInputLog();
    const MoveResult mended = Play({kActionTarget}, target);
    EXPECT_TRUE(mended.clicked);
    EXPECT_FALSE(mended.inputRefused || mended.cursorAway);
    EXPECT_EQ(Clicks(), 1);
  }
}

// The game in front, but part of what the look read hidden: pushed past the screen's right or
// bottom edge, or under a window that stays in front of the game without the focus (another
// program's, or Kelvora's own). The guess button played lies whole on the screen and uncovered,
// so only the look holds it back; once the part shows again, the next look plays it.
struct HiddenPartCase {
  const char* name;
  enum How { PastTheRightEdge, PastTheBottomEdge, UnderAnotherWindow, UnderKelvora } how;
  ViewFault fault;
};

class MoveExecutionHiddenPart : public MoveExecution,
                                public ::testing::WithParamInterface<HiddenPartCase> {
 protected:
  // Clicks the table by its own rules until it asks for a guess, lower or higher.
  void AdvanceToGuess() {
    marivo::Game& game = table_->Game();
    for (int i = 0; i < 200; ++i) {
      const marivo::View& v = game.GetView();
      if (v.kind == marivo::kKindTable && v.shown[6] && !v.shown[17]) return;
      game.Click(game.CorrectClickPoints().front(), desk_.TickCount());
    }
    FAIL() << "no guess reached";
  }
};

TEST_P(MoveExecutionHiddenPart, PlaysNothingUntilThePartShowsAgain) {
  const HiddenPartCase& c = GetParam();
  AdvanceToGuess();
  ASSERT_EQ(ReadFound()[6], 'X');
  ASSERT_TRUE(reading_.wholeInView);
  flags_.autoPlayOn = true;
  const Rect home = desk_.Find(table_->Id())->rect;
  const Rect button = reading_.elementRects[6];  // window coordinates, both corners included
  const Rect cards = reading_.elementRects[12];  // the row, above the buttons
  WindowId cover = kNoWindow;
  switch (c.how) {
    case HiddenPartCase::PastTheRightEdge: {
      // The button's last column on the screen's last; the look reads further right.
      const std::int32_t left = desk_.ScreenWidth() - 1 - button.right;
      desk_.Find(table_->Id())->rect = {left, home.top, left + home.Width(), home.bottom};
      break;
    }
    case HiddenPartCase::PastTheBottomEdge: {
      // The button's last row on the screen's last; the look reads further down.
      const std::int32_t top = desk_.ScreenHeight() - 1 - button.bottom;
      desk_.Find(table_->Id())->rect = {home.left, top, home.right, top + home.Height()};
      break;
    }
    case HiddenPartCase::UnderAnotherWindow:
    case HiddenPartCase::UnderKelvora: {
      SimWindow w;
      w.title = c.how == HiddenPartCase::UnderKelvora ? "Kelvora" : "Notes";
      w.own = c.how == HiddenPartCase::UnderKelvora;
      w.rect = {home.left + cards.left, home.top + cards.top, home.left + cards.right + 1,
                home.top + cards.bottom + 1};
      cover = desk_.AddWindow(std::move(w));
      desk_.SetForeground(table_->Id());  // the cover stays in front without the focus
      break;
    }
  }
  EXPECT_EQ(ReadFound()[6], 'X');
  ASSERT_TRUE(reading_.AreaFound());
  MoveResult result = Play({6});
  EXPECT_FALSE(result.clicked);
  EXPECT_EQ(result.heldBack, c.fault);
  EXPECT_EQ(Clicks(), 0);

  // Mended: the window back in its place, the cover gone.
  desk_.Find(table_->Id())->rect = home;
  if (cover != kNoWindow) desk_.RemoveWindow(cover);
  EXPECT_EQ(ReadFound()[6], 'X');
  result = Play({6});
  EXPECT_TRUE(result.clicked);
  EXPECT_EQ(result.heldBack, ViewFault::None);
  ASSERT_EQ(Clicks(), 1);
  EXPECT_EQ(desk_.InputLog()[1].target, table_->Id());
  EXPECT_EQ(table_->Game().Stats().misses, 0);
}

const HiddenPartCase kHiddenPartCases[] = {
    {"PastTheRightEdge", HiddenPartCase::PastTheRightEdge, ViewFault::OffScreen},
    {"PastTheBottomEdge", HiddenPartCase::PastTheBottomEdge, ViewFault::OffScreen},
    {"UnderAnotherWindow", HiddenPartCase::UnderAnotherWindow, ViewFault::Covered},
    {"UnderKelvora", HiddenPartCase::UnderKelvora, ViewFault::CoveredByOwn},
};
INSTANTIATE_TEST_SUITE_P(Cases, MoveExecutionHiddenPart, ::testing::ValuesIn(kHiddenPartCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora
