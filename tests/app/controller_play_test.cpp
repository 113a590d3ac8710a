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

// A game that repaints 500 ms after each click is read stale at the next 301 ms tick; the
// controller waits for the new screen instead of playing the same move again.
TEST_F(ControllerPlay, ALateRepaintGetsNoDoubleMove) {
  TheSettings().AlwaysPlayAgain = true;
  Open(42);
  table_->SetRepaintDelay(500);
  ASSERT_TRUE(WaitMonitoring());
  controller_->OnAutoPlay();
  ASSERT_TRUE(RunUntil([&] { return controller_->Stats().gamesPlayed >= 5 || !AutoPlayOn(); },
                       3600 * 1000));
  const marivo::GameStats& table = table_->Game().Stats();
  EXPECT_EQ(controller_->Stats().gamesPlayed, 5);
  EXPECT_EQ(table.games, 5);
  EXPECT_EQ(table.offRule, 0);
  EXPECT_EQ(table.misses, 0);
  EXPECT_EQ(table.clicks, table.moves + table.misses);
}

}  // namespace
}  // namespace kelvora
