// Counting endings and the repaint wait's bound, as plain values.
#include <gtest/gtest.h>

#include <string>

#include "app/RepaintWait.h"
#include "app/Statistics.h"

namespace kelvora {
namespace {

const std::string kPlaying = "......X.............";
const std::string kGameOver = ".X....X.............";

struct FakeGame : StatisticsSource {
  bool IsGameInForeground() override { return foreground; }
  bool AnchorInLeftThird() override { return leftThird; }
  std::int32_t ReadTokensWon() override { return tokens; }
  std::int32_t ReadScore() override { return score; }
  bool foreground = true;
  bool leftThird = false;
  std::int32_t tokens = 0;
  std::int32_t score = 0;
};

// The first ending is counted on a running total of 10 tokens and a high score of 50.
TEST(Statistics, AnEndingIsCountedOnceAndNeverLowersTheTotals) {
  struct Case {
    const char* name;
    std::int32_t tokens, score;
    bool leftThird;
    int games, tokensWon, highScore;
  } cases[] = {
      {"won", 7, 80, false, 2, 17, 80},
      {"tokens misread as negative", -7, 40, false, 2, 10, 50},
      {"score misread as negative", 3, -90, false, 2, 13, 50},
      {"nothing readable", 0, 0, false, 2, 10, 50},
      {"anchor in the left third", 5, 60, true, 1, 15, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Statistics stats;
    stats.gamesPlayed = 1;
    stats.tokensWon = 10;
    stats.highScore = 50;
    FakeGame game;
    game.tokens = c.tokens;
    game.score = c.score;
    game.leftThird = c.leftThird;
    ASSERT_TRUE(CountEnding(stats, kGameOver, game));
    EXPECT_FALSE(CountEnding(stats, kGameOver, game));  // the same ending read again
    EXPECT_EQ(stats.gamesPlayed, c.games);
    EXPECT_EQ(stats.tokensWon, c.tokensWon);
    EXPECT_EQ(stats.highScore, c.highScore);
  }
}

TEST(Statistics, OnlyAGameSeenInFrontArmsTheNextCount) {
  Statistics stats;
  FakeGame game;
  ASSERT_TRUE(CountEnding(stats, kGameOver, game));
  game.foreground = false;
  EXPECT_FALSE(CountEnding(stats, kPlaying, game));
  EXPECT_FALSE(CountEnding(stats, kGameOver, game));
  game.foreground = true;
  EXPECT_FALSE(CountEnding(stats, kPlaying, game));
  EXPECT_TRUE(CountEnding(stats, kGameOver, game));
  EXPECT_EQ(stats.gamesPlayed, 2);
}

// After a click at 1000 ms on a screen with key 1: the same screen is waited for up to the
// bound, another screen never.
TEST(RepaintWait, WaitsForTheSameScreenUpToTheBoundOnly) {
  struct Case {
    const char* name;
    std::uint32_t clickedAt;
    std::uint64_t key;
    std::uint32_t readAt;
    bool waits;
  } cases[] = {
      {"same screen at once", 1000, 1, 1001, true},
      {"same screen just before the bound", 1000, 1, 1000 + kRepaintBoundMs - 1, true},
      {"same screen at the bound", 1000, 1, 1000 + kRepaintBoundMs, false},
      {"another screen at once", 1000, 2, 1001, false},
      {"across the tick count's wrap", 0xFFFFFF00u, 1, 0xFFFFFF00u + 1400, true},
      {"across the wrap, past the bound", 0xFFFFFF00u, 1, 0xFFFFFF00u + 1500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kRepaintBoundMs, 1500u);
    RepaintWait wait;
    EXPECT_FALSE(wait.Waiting(1, c.clickedAt));  // no click yet
    wait.Clicked(1, c.clickedAt);
    EXPECT_EQ(wait.Waiting(c.key, c.readAt), c.waits);
    // Once the wait is over, the same screen is played on again (a click the page ignored is
    // tried again).
    if (!c.waits) {
      EXPECT_FALSE(wait.Waiting(1, c.readAt + 1));
    }
  }
}

}  // namespace
}  // namespace kelvora
