// The auto-play loop of kelvora-autoplay on the simulated desktop: whole games, finished, judged
// by the table; and the user's mouse stops it.
#include <algorithm>

#include "app/AutoPlayLoop.h"
#include "tests/support/PlayFixture.h"

namespace kelvora {
namespace {

using AutoPlayLoop = PlayFixture;

TEST_F(AutoPlayLoop, PlaysTheGamesAskedForAndFinishesTheLast) {
  OpenTable(31);
  std::vector<std::string> lines;
  const AutoPlayResult r =
      RunAutoPlay({3, 3600000, 1}, [&](const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(r.stopReason, "played the games asked for");
  EXPECT_EQ(r.games, 3);
  const marivo::GameStats& stats = table_->Game().Stats();
  EXPECT_EQ(stats.games, 3);  // the last game was clicked through to its game-over screen
  EXPECT_EQ(table_->Game().GetView().kind, marivo::kKindGameOver);
  EXPECT_EQ(stats.offRule, 0);
  EXPECT_EQ(stats.misses, 0);
  EXPECT_GT(r.highScore, 0);
  // Short searches after each change of screen are not reported.
  EXPECT_LE(std::count(lines.begin(), lines.end(), "Searching for game area"), 1);
}

// A table that repaints 500 ms after each click is still read stale at the next 301 ms step;
// the loop waits for the new screen instead of clicking on the old one.
TEST_F(AutoPlayLoop, ALateRepaintGetsNoDoubleMove) {
  OpenTable(31);
  table_->SetRepaintDelay(500);
  const AutoPlayResult r = RunAutoPlay({2, 3600000, 1}, {});
  EXPECT_EQ(r.stopReason, "played the games asked for");
  const marivo::GameStats& stats = table_->Game().Stats();
  EXPECT_EQ(stats.games, 2);
  EXPECT_EQ(stats.offRule, 0);
  EXPECT_EQ(stats.misses, 0);
  EXPECT_EQ(stats.clicks, stats.moves);
}

TEST_F(AutoPlayLoop, StopsWhenTheUserHoldsAButtonOrTheTimeIsUp) {
  OpenTable(32);
  desk_.SetButtonDown(MouseButton::Right, true);
  EXPECT_EQ(RunAutoPlay({0, 0, 1}, [](const std::string&) {}).stopReason,
            "the user took the mouse");
  desk_.SetButtonDown(MouseButton::Right, false);
  const AutoPlayResult r = RunAutoPlay({0, 60000, 1}, [](const std::string&) {});
  EXPECT_EQ(r.stopReason, "time is up");
  EXPECT_GT(r.moves, 20);
  EXPECT_EQ(table_->Game().Stats().misses, 0);
}

// A game whose program runs elevated takes none of the loop's clicks: none is counted as a move,
// the loop says why, and once the game takes them it plays.
TEST_F(AutoPlayLoop, MovesThatReachNoGameAreNotCounted) {
  OpenTable(31);
  desk_.Find(table_->Id())->elevated = true;
  std::vector<std::string> lines;
  const AutoPlayResult r =
      RunAutoPlay({0, 10000, 1}, [&](const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(r.stopReason, "time is up");
  EXPECT_EQ(r.moves, 0);
  EXPECT_EQ(table_->Game().Stats().clicks, 0);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Run Kelvora as admin"), lines.end());
  desk_.Find(table_->Id())->elevated = false;
  const AutoPlayResult mended = RunAutoPlay({1, 3600000, 1}, {});
  EXPECT_EQ(mended.games, 1);
  EXPECT_EQ(mended.moves, table_->Game().Stats().clicks);
}

}  // namespace
}  // namespace kelvora
