// A whole game by scripted clicks: title, lobby, deal, guesses, split, the three power-ups, a
// full row, bonus offers and prize rounds, a wrong guess, the end marker, game over and play-again.
#include <gtest/gtest.h>

#include "TableDriver.h"
#include "table/Game.h"
#include "table/Oracle.h"

namespace marivo {
namespace {

using testing::Press;

constexpr int S = 0, H = 1, D = 2, C = 3;  // suits

class ScriptedGame : public ::testing::Test {
 protected:
  Game game{7};
  std::uint32_t t = 0;

  const View& V() const { return game.GetView(); }

  // Presses e after checking that it is what the rules prescribe on the screen shown.
  void Move(int e) {
    ASSERT_TRUE(V().shown[static_cast<std::size_t>(e)]) << "element " << e << " not shown";
    ASSERT_EQ(PrescribeFor(V()).element, e) << "signature " << game.Signature();
    Press(game, e, t);
  }
  void Deal(CardFace first, int powerUp) {
    game.StackDeck({first});
    Move(3);
    game.OfferPowerUp(powerUp);
    ASSERT_EQ(V().row[0], first);
  }
  void Guess(int e, CardFace next) {
    game.StackDeck({next});
    Move(e);
  }
  std::vector<int> Ranks() const {
    std::vector<int> r;
    for (const HandCard& c : game.Hand()) r.push_back(c.extra ? -c.rank : c.rank);
    return r;
  }
  // Accepts a bonus offer and picks the last tile; returns the tokens it gave.
  int TakeBonus() {
    EXPECT_TRUE(V().shown[16] && V().shown[10]);
    Move(10);
    EXPECT_TRUE(V().shown[17]);
    EXPECT_GE(V().tiles, 3);
    EXPECT_LE(V().tiles, kMaxTiles);
    EXPECT_TRUE(game.Hand().empty()) << "the row is hidden in a prize round";
    const std::vector<AreaPoint> tiles = TilePoints(V());
    EXPECT_EQ(game.CorrectClickPoints(), tiles);
    t += 250;
    game.Click(tiles.back(), t);
    EXPECT_EQ(V().lastOutcome, kOutcomePrize);
    return V().lastPoints;
  }
};

TEST_F(ScriptedGame, FromTitleThroughFiveRoundsToPlayAgain) {
  EXPECT_EQ(V().kind, kKindTitle);
  EXPECT_EQ(game.Signature(), "X...................");
  Move(0);
  EXPECT_EQ(V().kind, kKindLobby);
  EXPECT_EQ(game.Signature(), "....X...............");
  Move(4);
  EXPECT_EQ(V().kind, kKindTable);
  EXPECT_EQ(V().round, 1);
  EXPECT_EQ(game.Signature(), "...X................");
  int prizes = 0;

  // Round 1: a pair is split, five cards are collected, the bonus is taken.
  Deal({9, S}, 0);
  EXPECT_EQ(game.Signature(), "......XX............");
  Guess(6, {9, H});  // equal counts as lower
  EXPECT_EQ(Ranks(), (std::vector<int>{9, 9}));
  EXPECT_TRUE(V().shown[9]);
  Move(9);
  EXPECT_EQ(Ranks(), (std::vector<int>{9}));
  EXPECT_FALSE(V().shown[9]) << "a split is used up";
  Guess(6, {4, D});
  Guess(7, {13, C});
  EXPECT_TRUE(V().shown[8]) << "three cards can be collected";
  Guess(6, {3, H});
  Guess(7, {10, S});
  EXPECT_EQ(Ranks(), (std::vector<int>{9, 4, 13, 3, 10}));
  Move(8);
  EXPECT_EQ(V().lastOutcome, kOutcomeCollected);
  EXPECT_EQ(V().lastPoints, 200);  // 20+30+40+50 for the cards, 20 and 40 from the split pair
  EXPECT_EQ(game.Hand().size(), 5u) << "the collected row stays beside the offer";
  prizes += TakeBonus();
  EXPECT_TRUE(V().shown[2]);
  EXPECT_TRUE(game.Hand().empty()) << "no cards while CONTINUE shows";
  Move(2);

  // Round 2: the first power-up shows the next card at the extra place; a full row.
  EXPECT_EQ(V().round, 2);
  Deal({8, H}, 11);
  EXPECT_TRUE(V().shown[11]);
  Guess(6, {5, S});
  Guess(7, {7, D});
  game.StackDeck({{12, H}});
  Move(11);
  EXPECT_EQ(Ranks(), (std::vector<int>{8, 5, 7, -12}));
  EXPECT_FALSE(V().shown[11]);
  EXPECT_FALSE(V().shown[8]) << "no collect while the extra card lies there";
  Move(7);  // the extra card is the next card: no draw
  EXPECT_EQ(Ranks(), (std::vector<int>{8, 5, 7, 12}));
  Guess(6, {2, C});
  Guess(7, {14, S});
  Guess(6, {6, H});  // the seventh place ends the round
  EXPECT_EQ(V().lastOutcome, kOutcomeFullRow);
  EXPECT_EQ(V().lastPoints, 20 + 30 + 40 + 50 + 60 + 70 + 150);
  prizes += TakeBonus();
  Move(2);

  // Round 3: the second power-up swaps the newest card; then a wrong guess loses the round.
  Deal({8, C}, 12);
  Guess(6, {3, S});
  Guess(7, {8, D});
  game.StackDeck({{11, H}});
  Move(12);
  EXPECT_EQ(Ranks(), (std::vector<int>{8, 3, 11}));
  const int before = V().runningScore;
  Guess(6, {12, S});
  EXPECT_EQ(V().lastOutcome, kOutcomeBust);
  EXPECT_EQ(V().runningScore, before);
  Move(2);

  // Round 4: the third power-up doubles the round.
  Deal({13, H}, 13);
  Guess(6, {3, C});
  Guess(7, {14, D});
  Guess(6, {2, S});
  Guess(7, {5, H});
  Move(13);
  EXPECT_TRUE(V().doubled);
  Move(8);
  EXPECT_EQ(V().lastPoints, 2 * (20 + 30 + 40 + 50));
  prizes += TakeBonus();
  Move(2);

  // Round 5, the last: a wrong guess, then the end marker with FINISH, tokens and score.
  Deal({2, D}, 0);
  Guess(7, {2, C});
  EXPECT_EQ(game.Signature(), ".X................X.");
  const int score = 200 + 420 + 280;
  EXPECT_EQ(V().score, score);
  EXPECT_EQ(V().tokens, prizes + score / 100);
  EXPECT_EQ(game.Stats().games, 0);
  Move(1);
  EXPECT_EQ(V().kind, kKindGameOver);
  EXPECT_EQ(game.Signature(), ".....X..............");
  EXPECT_EQ(V().score, score);
  EXPECT_EQ(game.Stats().games, 1);
  EXPECT_EQ(game.Stats().tokensTotal, prizes + score / 100);

  Move(5);
  EXPECT_EQ(V().kind, kKindTable);
  EXPECT_EQ(V().round, 1);
  EXPECT_EQ(V().score, 0);
  EXPECT_EQ(V().runningScore, 0);
  EXPECT_EQ(game.Signature(), "...X................");

  EXPECT_EQ(game.Stats().misses, 0);
  EXPECT_EQ(game.Stats().offRule, 0);
  EXPECT_EQ(game.Stats().moves, game.Stats().clicks);
}

}  // namespace
}  // namespace marivo
