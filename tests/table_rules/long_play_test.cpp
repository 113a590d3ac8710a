// Long play over many seeds: by the rules the game never stalls and the rules never name a
// hidden button; random play keeps every screen consistent; same seed and clicks, same game.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TableDriver.h"
#include "table/Deck.h"
#include "table/Game.h"
#include "table/Oracle.h"

namespace marivo {
namespace {

using testing::Centre;

// What must hold on every screen the game shows.
void CheckScreen(const Game& g) {
  const View& v = g.GetView();
  const std::string sig = g.Signature();
  // ASSERT returns only from this function, so callers have to test HasFatalFailure themselves.
  // The length is settled first because the lines below index up to position 19.
  ASSERT_EQ(sig.size(), 20u);
  EXPECT_EQ(sig[14], '.');
  EXPECT_EQ(sig[15], '.');
  EXPECT_EQ(sig[19], '.');
  // The rules always name something visible and clickable.
  const Prescription p = PrescribeFor(v);
  // None() has to be ruled out before p.element is used as an index into the signature.
  ASSERT_FALSE(p.None()) << sig;
  if (p.anyTile) {
    EXPECT_GE(v.tiles, 3);
    EXPECT_TRUE(g.Hand().empty()) << "the row is hidden in a prize round";
  } else {
    ASSERT_EQ(sig[static_cast<std::size_t>(p.element)], 'X') << sig;
    // A round trip from drawing to clicking: the centre of the button's own rectangle must hit
    // that same button, so nothing else may cover its middle.
    EXPECT_EQ(HitTest(v, Centre(ElementRect(v, p.element))), p.element) << sig;
  }
  if (v.kind == kKindTable) {
    // DEAL and CONTINUE show with an empty row, nothing else with them.
    if (v.shown[3] || v.shown[2]) {
      EXPECT_TRUE(g.Hand().empty()) << sig;
      EXPECT_EQ(std::count(sig.begin(), sig.end(), 'X'), 1) << sig;
    }
    const std::vector<HandCard> hand = g.Hand();
    // An extra card sits last in the row, so looking at the back is enough; the empty test must
    // come first because back() needs an element.
    const bool extra = !hand.empty() && hand.back().extra;
    if (v.shown[6]) {
      EXPECT_TRUE(v.shown[7]);
      // COLLECT goes with a row of three or more cards whose last is not an extra one. Two cards
      // hide it, three plain cards show it, and an extra card on top of those three hides it
      // again.
      EXPECT_EQ(v.shown[8], hand.size() >= 3 && !extra) << sig;
    }
    EXPECT_LE(hand.size(), 7u);
    if (!v.shown[1]) {
      EXPECT_EQ(v.tokens, 0) << "numbers show only with FINISH";
      EXPECT_EQ(v.score, 0) << "numbers show only with FINISH";
    }
  } else {
    // Away from the table each screen shows exactly one element, so there is a single thing to
    // answer.
    EXPECT_EQ(std::count(sig.begin(), sig.end(), 'X'), 1) << sig;
    EXPECT_TRUE(g.Hand().empty());
  }
}

TEST(TableLongPlay, ByTheRulesNeverStallsAndCountsGames) {
  for (std::uint32_t seed = 0; seed < 60; ++seed) {
    Game g(seed);
    std::uint32_t t = 0;
    int gameOvers = 0;
    for (int i = 0; i < 600; ++i) {
      CheckScreen(g);
      // A failed ASSERT inside CheckScreen does not stop this loop by itself.
      if (::testing::Test::HasFatalFailure()) return;
      // The kind is read before the move so that only the step into the game-over screen is
      // counted. Staying on that screen for several clicks adds nothing.
      const int kindBefore = g.GetView().kind;
      ASSERT_TRUE(testing::PlayByRules(g, t, static_cast<std::size_t>(i))) << "seed " << seed;
      if (g.GetView().kind == kKindGameOver && kindBefore != kKindGameOver) ++gameOvers;
    }
    EXPECT_EQ(g.Stats().games, gameOvers) << "seed " << seed;
    EXPECT_GE(g.Stats().games, 5) << "seed " << seed << ": games are short enough to finish";
    EXPECT_EQ(g.Stats().misses, 0) << "seed " << seed;
    EXPECT_EQ(g.Stats().offRule, 0) << "seed " << seed;
    // One move per step: a click by the rules that missed would leave this below 600.
    EXPECT_EQ(g.Stats().moves, 600);
  }
}

TEST(TableLongPlay, RandomPlayKeepsEveryScreenConsistent) {
  // A careless player: any button or tile, sometimes the felt.
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    Game g(seed);
    // The player draws from a generator of its own, seeded from the loop, so a failing seed can be
    // replayed click for click.
    SplitMix rng(seed + 99);
    std::uint32_t t = 0;
    for (int i = 0; i < 500; ++i) {
      CheckScreen(g);
      if (::testing::Test::HasFatalFailure()) return;
      std::vector<AreaPoint> targets = TilePoints(g.GetView());
      // Elements 0 to 13 are the ones tried as buttons. The signs at 16 and 17 are left out
      // because a click on them is a miss.
      for (int e = 0; e < 14; ++e) {
        if (g.GetView().shown[static_cast<std::size_t>(e)]) {
          targets.push_back(Centre(ElementRect(g.GetView(), e)));
        }
      }
      // About one turn in ten adds a random point, which then competes with the real targets and
      // may itself fall on a button. The braces fix the order of the two draws, x before y, which
      // keeps the sequence repeatable.
      if (rng.Below(10) == 0) targets.push_back({rng.Below(760), rng.Below(560)});
      // The list cannot be empty here, since CheckScreen has just proved that a button or at least
      // three tiles are there.
      g.Click(targets[static_cast<std::size_t>(rng.Below(static_cast<int>(targets.size())))],
              t += 100);
    }
    const GameStats& s = g.Stats();
    // Each click is either a move or a miss; none is counted twice or dropped.
    EXPECT_EQ(s.clicks, s.moves + s.misses);
    EXPECT_GT(s.offRule, 0) << "careless play breaks the rules now and then";
    EXPECT_LE(s.offRule, s.moves);
  }
}

// The clicks of a short scripted session, replayed on a fresh game.
std::string Replay(std::uint32_t seed, const std::vector<AreaPoint>& clicks) {
  Game g(seed);
  std::uint32_t t = 0;
  // The clock restarts at 0 and moves in equal steps, because click times are part of the state
  // JSON and would otherwise make two equal games differ.
  for (const AreaPoint& p : clicks) g.Click(p, t += 300);
  return g.StateJson() + g.Signature() + std::to_string(g.GetView().row[0].rank) +
         std::to_string(g.GetView().row[0].suit) + std::to_string(g.GetView().continueStep);
}

TEST(TableLongPlay, SameSeedSameClicksSameGame) {
  std::vector<AreaPoint> clicks;
  {
    Game g(42);
    std::uint32_t t = 0;
    for (int i = 0; i < 150; ++i) {
      // The front of the list is taken as the choice, so the recorded session itself involves no
      // chance.
      clicks.push_back(g.CorrectClickPoints().front());
      g.Click(clicks.back(), t += 300);
    }
  }
  EXPECT_EQ(Replay(42, clicks), Replay(42, clicks));
  // Other seeds deal other cards: the first cards of a few seeds are not all alike.
  std::set<std::string> firsts;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    Game g(seed);
    std::uint32_t t = 0;
    // Three moves by the rules lead from the title to the first dealt card.
    for (int i = 0; i < 3; ++i) testing::PlayByRules(g, t);
    firsts.insert(std::to_string(g.GetView().row[0].rank) + "/" +
                  std::to_string(g.GetView().row[0].suit));
  }
  // Only "more than one" is asked for, since two seeds may well deal the same first card.
  EXPECT_GT(firsts.size(), 1u);
}

TEST(TableLongPlay, ACopyPlaysOnItsOwn) {
  Game a(5);
  std::uint32_t t = 0;
  for (int i = 0; i < 4; ++i) testing::PlayByRules(a, t);
  const std::string before = a.StateJson();
  // Copy construction is tried here and copy assignment further down. If the two games shared any
  // state, the ten moves on b would show in a.
  Game b = a;
  for (int i = 0; i < 10; ++i) testing::PlayByRules(b, t);
  EXPECT_EQ(a.StateJson(), before);
  EXPECT_NE(b.StateJson(), before);
  Game c(9);
  c = b;
  testing::PlayByRules(c, t);
  // Had the assignment left c and b sharing state, the move on c would have changed both and the
  // two texts would be equal.
  EXPECT_NE(c.StateJson(), b.StateJson());
}

TEST(TableLongPlay, AdvanceBySeedReachesEveryKindOfScreen) {
  std::set<int> kinds;
  std::set<int> shown;
  std::set<std::pair<int, bool>> ranks;  // rank, red
  bool extra = false, gameOverNumbers = false, endNumbers = false;
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    Game g(seed);
    AdvanceBySeed(g, seed);
    CheckScreen(g);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(g.Stats().offRule, 0);
    const View& v = g.GetView();
    kinds.insert(v.kind);
    for (int e = 0; e < 20; ++e) {
      if (g.Signature()[static_cast<std::size_t>(e)] == 'X') shown.insert(e);
    }
    for (const CardFace& c : v.row) {
      // Rank 0 marks a place in the row without a card.
      if (c.rank) ranks.insert({c.rank, c.Red()});
    }
    if (v.extra.rank && !g.Hand().empty()) {
      extra = true;
      ranks.insert({v.extra.rank, v.extra.Red()});
    }
    if (v.kind == kKindGameOver && v.tokens > 0 && v.score > 0) gameOverNumbers = true;
    if (v.shown[1] && v.score > 0) endNumbers = true;
    // The same seed gives the same state.
    Game again(seed);
    AdvanceBySeed(again, seed);
    EXPECT_EQ(again.StateJson(), g.StateJson());
  }
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
  // Positions 14, 15 and 19 are missing on purpose: CheckScreen requires them to be blank on every
  // screen.
  EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18}));
  EXPECT_TRUE(extra);
  EXPECT_TRUE(gameOverNumbers);
  EXPECT_TRUE(endNumbers);
  // Thirteen ranks in two colours make 26 pairs; suits of the same colour count as one.
  EXPECT_EQ(ranks.size(), 26u) << "every rank in red and in black";
}

}  // namespace
}  // namespace marivo
