// The controller plays the reference table game after game on the simulated desktop; the
// table's oracle judges every click.
#include "tests/support/ControllerFixture.h"

namespace kelvora {
namespace {

using ControllerPlay = ControllerFixture;

TEST_F(ControllerPlay, HundredGamesInARowByTheRules) {
  TheSettings().AlwaysPlayAgain = true;
  Open(41);
  ASSERT_TRUE(WaitMonitoring());
  controller_->OnAutoPlay();
  ASSERT_TRUE(AutoPlayOn());
  ASSERT_TRUE(RunUntil([&] { return controller_->Stats().gamesPlayed >= 100 || !AutoPlayOn(); },
                       4 * 3600 * 1000));
  ASSERT_TRUE(AutoPlayOn());
  controller_->OnAutoPlay();
  const marivo::GameStats& table = table_->Game().Stats();
  EXPECT_EQ(table.games, 100);
  EXPECT_EQ(controller_->Stats().gamesPlayed, table.games);
  EXPECT_EQ(controller_->Stats().tokensWon, table.tokensTotal);
  EXPECT_EQ(table.offRule, 0);
  EXPECT_EQ(table.misses, 0);
  EXPECT_EQ(view_.slots[2], "Games: 100");
  EXPECT_EQ(view_.slots[4], "Tokens: " + std::to_string(table.tokensTotal));
  EXPECT_EQ(view_.slots[3], "HiScore: " + std::to_string(controller_->Stats().highScore));
}

// A game that repaints late after each click is read stale at the next 301 ms ticks; the
// controller waits for the new screen (up to 1.5 s) instead of playing the same move again.
TEST_F(ControllerPlay, ALateRepaintGetsNoDoubleMove) {
  for (std::uint32_t delay : {500u, 1200u}) {
    SCOPED_TRACE(delay);
    TheSettings().AlwaysPlayAgain = true;
    Open(42);
    table_->SetRepaintDelay(delay);
    ASSERT_TRUE(WaitMonitoring());
    controller_->OnAutoPlay();
    ASSERT_TRUE(RunUntil([&] { return controller_->Stats().gamesPlayed >= 3 || !AutoPlayOn(); },
                         3600 * 1000));
    const marivo::GameStats& table = table_->Game().Stats();
    EXPECT_EQ(controller_->Stats().gamesPlayed, 3);
    EXPECT_EQ(table.games, 3);
    EXPECT_EQ(table.offRule, 0);
    EXPECT_EQ(table.misses, 0);
    EXPECT_EQ(table.clicks, table.moves + table.misses);
    Close();
  }
}

// A click the page never saw leaves the screen as it was: the same move is played again once
// the repaint wait's bound has passed, not before and not much later.
TEST_F(ControllerPlay, AClickThePageIgnoredIsPlayedAgainAfterTheBound) {
  TheSettings().AlwaysPlayAgain = true;
  Open(43);
  ASSERT_TRUE(WaitMonitoring());
  table_->IgnoreClicks(1);
  desk_.ClearInputLog();
  controller_->OnAutoPlay();
  const marivo::GameStats& table = table_->Game().Stats();
  ASSERT_TRUE(RunUntil([&] { return table.clicks >= 1; }, 10000));
  std::vector<std::uint32_t> downs;
  for (const SimInputEvent& e : desk_.InputLog())
    if (e.kind == SimInputEvent::ButtonDown) downs.push_back(e.tick);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_GE(downs[1] - downs[0], kRepaintBoundMs);
  EXPECT_LE(downs[1] - downs[0], kRepaintBoundMs + kAutoPlayStepMs + 50);
  EXPECT_EQ(table.offRule, 0);
  EXPECT_EQ(table.misses, 0);
}

}  // namespace
}  // namespace kelvora
