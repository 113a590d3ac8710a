// The oracle: right and wrong moves, misses, what a click records, and the /state JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TableDriver.h"
#include "table/Game.h"
#include "table/Oracle.h"

namespace marivo {
namespace {

using testing::Centre;
using testing::Press;

// A game on the table with a first card dealt: 9, then the given power-up offered.
Game DealtGame(int powerUp) {
  // The 9 is stacked before DEAL is pressed, so it is the card dealt, and the power-up is offered
  // once the card lies there. The three presses count as clicks and moves, which later totals in
  // these tests build on.
  Game g(11);
  std::uint32_t t = 0;
  Press(g, 0, t);
  Press(g, 4, t);
  g.StackDeck({{9, 0}});
  Press(g, 3, t);
  g.OfferPowerUp(powerUp);
  return g;
}

TEST(TableOracle, WrongButtonsCountOffRuleAndStillAct) {
  Game g = DealtGame(0);  // rules: 9 is high, so LOWER
  // Counts are compared with this snapshot because the setup has already made moves of its own.
  const GameStats before = g.Stats();
  std::uint32_t t = 1000;
  g.StackDeck({{12, 1}});
  Press(g, 7, t);  // HIGHER: a legal click, but not the rules' choice
  // The 12 does beat the 9, so the guess comes true and the row grows. The oracle still marks it,
  // because it judges the choice against the rules and not by how the card falls.
  EXPECT_EQ(g.Stats().moves, before.moves + 1);
  EXPECT_EQ(g.Stats().offRule, before.offRule + 1);
  EXPECT_EQ(g.Hand().size(), 2u) << "an off-rule click still plays";
  // Rules now: 12 is high, LOWER.
  g.StackDeck({{2, 3}});
  Press(g, 6, t);
  // A move by the rules leaves the count where it was; the earlier mistake is neither repeated nor
  // forgiven.
  EXPECT_EQ(g.Stats().offRule, before.offRule + 1);
  EXPECT_EQ(g.Stats().moves, before.moves + 2);
}

// A game judged by options whose row holds ranks (each guessed LOWER, rightly), with powerUp
// offered.
Game RowGame(const std::vector<int>& ranks, int powerUp, RuleOptions options) {
  // Needs at least one rank. The ranks must also make LOWER the rules' choice at each step, as 12
  // and 9 do, or the row would start with off-rule moves.
  Game g(11, options);
  std::uint32_t t = 0;
  Press(g, 0, t);
  Press(g, 4, t);
  g.StackDeck({{ranks[0], 0}});
  Press(g, 3, t);
  for (std::size_t i = 1; i < ranks.size(); ++i) {
    // Each card is stacked right before the guess that turns it over. In 12, 9, 9 the last card
    // only equals the one before, and LOWER still holds.
    g.StackDeck({{ranks[i], 1}});
    Press(g, 6, t);
  }
  g.OfferPowerUp(powerUp);
  return g;
}

TEST(TableOracle, JudgesByTheGamesOptions) {
  struct Case {
    const char* what;
    std::vector<int> ranks;
    int powerUp;
    RuleOptions options;
    int want;   // the button the rules name
    int other;  // the button the other option value would name
  };
  // The options are alwaysSplit, then usePowerUps. For 12, 9, 9 the pair offers a split: with
  // alwaysSplit on it comes first, so 9; with it off the three-card band answers first with
  // COLLECT, so 8. For 12, 9, 8 the same band takes power-up 11 if power-ups are in use, otherwise
  // COLLECT. In the last row the band's power-up 12 comes before the plain split.
  const Case cases[] = {
      {"split shown, alwayssplit on", {12, 9, 9}, 0, {true, true}, 9, 8},
      {"split shown, alwayssplit off", {12, 9, 9}, 0, {false, true}, 8, 9},
      {"power-up offered, usepowerups on", {12, 9, 8}, 11, {false, true}, 11, 8},
      {"power-up offered, usepowerups off", {12, 9, 8}, 11, {false, false}, 8, 11},
      {"split and power-up, alwayssplit on, usepowerups off", {12, 9, 9}, 12, {true, false}, 9, 12},
      {"split and power-up, the defaults", {12, 9, 9}, 12, {false, true}, 12, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Game g = RowGame(c.ranks, c.powerUp, c.options);
    // These three checks prove the setup: the whole row survived, no guess was off rule, and both
    // buttons are on screen, so pressing the other one is a move and not a miss.
    ASSERT_EQ(g.Hand().size(), c.ranks.size());
    ASSERT_EQ(g.Stats().offRule, 0);
    ASSERT_TRUE(g.GetView().shown[c.want] && g.GetView().shown[c.other]);
    EXPECT_EQ(g.Options(), c.options);
    // The same answer is asked for twice, from the view with the options passed in and from the
    // game, which has to apply its own.
    EXPECT_EQ(PrescribeFor(g.GetView(), c.options).element, c.want);
    const std::vector<AreaPoint> points = g.CorrectClickPoints();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(HitTest(g.GetView(), points[0]), c.want);
    std::uint32_t t = 9000;
    // Right and wrong are tried on separate copies, so both presses start from the same position
    // and each count starts at 0.
    Game right = g;
    Press(right, c.want, t);
    EXPECT_EQ(right.Stats().offRule, 0);
    Game wrong = g;
    Press(wrong, c.other, t);
    EXPECT_EQ(wrong.Stats().offRule, 1);
    const std::string json = g.StateJson();
    EXPECT_NE(
        json.find(std::string("\"alwaysSplit\":") + (c.options.alwaysSplit ? "true" : "false")),
        std::string::npos)
        << json;
    EXPECT_NE(
        json.find(std::string("\"usePowerUps\":") + (c.options.usePowerUps ? "true" : "false")),
        std::string::npos)
        << json;
  }
}

TEST(TableOracle, MissesAreRecordedButNotJudged) {
  Game g = DealtGame(0);
  const GameStats before = g.Stats();
  // A copy, not a reference: the comparison at the end needs the row as it was before the clicks.
  const View view = g.GetView();
  struct MissCase {
    const char* what;
    AreaPoint p;
  };
  const MissCase cases[] = {
      {"empty felt", {5, 5}},
      {"outside the area", {-40, 900}},
      {"where COLLECT would be, hidden with one card", Centre(ElementRect(view, 8))},
      {"the title's PLAY place on the table", Centre(ElementRect(view, 0))},
  };
  std::uint32_t t = 5000;
  for (const MissCase& c : cases) {
    g.Click(c.p, ++t);
    // A miss still enters the click record, with kHitNone as its hit.
    EXPECT_EQ(g.Clicks().back().hit, kHitNone) << c.what;
  }
  EXPECT_EQ(g.Stats().misses, before.misses + 4);
  EXPECT_EQ(g.Stats().clicks, before.clicks + 4);
  // Misses raise clicks and misses only; moves and offRule stay, so missing a button is not held
  // against the player's choice.
  EXPECT_EQ(g.Stats().moves, before.moves);
  EXPECT_EQ(g.Stats().offRule, before.offRule);
  EXPECT_EQ(g.GetView().row, view.row) << "a miss changes nothing";
}

TEST(TableOracle, SignsAreNotButtonsAndAnyTileIsRight) {
  // Find a bonus offer by playing the rules, then check its panel, the pick area and the tiles.
  for (std::uint32_t seed = 1; seed < 200; ++seed) {
    Game g(seed);
    std::uint32_t t = 0;
    // Stops as soon as the offer panel, element 16, is up, or gives this seed up after 400 moves.
    for (int i = 0; i < 400 && !g.GetView().shown[16]; ++i) ASSERT_TRUE(testing::PlayByRules(g, t));
    if (!g.GetView().shown[16]) continue;
    GameStats before = g.Stats();
    g.Click(Centre(ElementRect(g.GetView(), 16)), ++t);
    EXPECT_EQ(g.Clicks().back().hit, kHitNone) << "the offer panel is not a button";
    EXPECT_EQ(g.Stats().misses, before.misses + 1);
    // Accepting the offer with button 10 opens the pick area, element 17.
    Press(g, 10, t);
    ASSERT_TRUE(g.GetView().shown[17]);
    g.Click(Centre(ElementRect(g.GetView(), 17)), ++t);
    EXPECT_EQ(g.Clicks().back().hit, kHitNone) << "the pick area's frame is not a button";
    // Any tile is right: pick one in the middle.
    before = g.Stats();
    const std::vector<AreaPoint> tiles = TilePoints(g.GetView());
    const AreaPoint p = tiles[tiles.size() / 2];
    g.Click({p.x + 3, p.y - 3}, ++t);  // within 3 pixels of its match point
    // A tile's hit is kHitTile plus its index in TilePoints order, so with 7 tiles the middle one
    // reports kHitTile + 3.
    EXPECT_EQ(g.Clicks().back().hit, kHitTile + static_cast<int>(tiles.size() / 2));
    EXPECT_EQ(g.Stats().offRule, before.offRule);
    EXPECT_EQ(g.Stats().moves, before.moves + 1);
    // One pick closes the area.
    EXPECT_FALSE(g.GetView().shown[17]);
    // The closing bracket in the pattern ties the match to the last click in the list.
    EXPECT_NE(g.StateJson().find("\"hit\":\"tile\"}]"), std::string::npos) << g.StateJson();
    // One seed that reaches an offer is enough; the failure below is met only when none does.
    return;
  }
  FAIL() << "no seed reached a bonus offer";
}

TEST(TableOracle, StateJsonCarriesTheContract) {
  Game g = DealtGame(11);
  std::uint32_t t = 100;
  g.StackDeck({{4, 2}});
  Press(g, 6, t);        // 9 then 4: right
  g.Click({1, 1}, 777);  // a miss
  const std::string json = g.StateJson();
  // The numbers follow from the steps above: three presses in the setup, LOWER and the miss make 5
  // clicks, 4 moves and 1 miss. The signature has LOWER, HIGHER and power-up 11 at positions 6, 7
  // and 11, and no COLLECT, as the row has only two cards.
  for (const char* key :
       {"\"kind\":1", "\"signature\":\"......XX...X........\"",
        "\"hand\":[{\"rank\":9,\"extra\":false},{\"rank\":4,\"extra\":false}]", "\"tokens\":0",
        "\"score\":0", "\"games\":0", "\"tokensTotal\":0", "\"clicks\":5", "\"misses\":1",
        "\"moves\":4", "\"offRule\":0", "{\"t\":777,\"x\":1,\"y\":1,\"hit\":null}", "\"hit\":6}"}) {
    EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
  }
  // The extra card is last and flagged.
  Press(g, 11, t);
  EXPECT_NE(g.StateJson().find("{\"rank\":4,\"extra\":false},{\"rank\":"), std::string::npos);
  EXPECT_NE(g.StateJson().find("\"extra\":true}]"), std::string::npos);
}

TEST(TableOracle, KeepsTheLastFiftyClicks) {
  Game g(3);
  for (std::uint32_t i = 0; i < 120; ++i) g.Click({2, 2}, i);
  // The counter covers all 120 clicks while the list drops its oldest entries: times 0 to 119 go
  // in and 70 to 119 remain.
  EXPECT_EQ(g.Stats().clicks, 120);
  ASSERT_EQ(g.Clicks().size(), 50u);
  EXPECT_EQ(g.Clicks().front().t, 70u);
  EXPECT_EQ(g.Clicks().back().t, 119u);
}

TEST(TableOracle, HoverHighlightsOnlyButtons) {
  Game g = DealtGame(0);
  const AreaPoint lower = Centre(ElementRect(g.GetView(), 6));
  g.Hover(lower);
  EXPECT_TRUE(g.GetView().highlighted[6]);
  EXPECT_EQ(std::count(g.GetView().highlighted.begin(), g.GetView().highlighted.end(), true), 1);
  // Leaving the button for the felt must clear the highlight, not just fail to set a new one.
  g.Hover({1, 1});
  EXPECT_EQ(std::count(g.GetView().highlighted.begin(), g.GetView().highlighted.end(), true), 0);
  // The three clicks are those of DealtGame.
  EXPECT_EQ(g.Stats().clicks, 3) << "hovering is no click";
}

}  // namespace
}  // namespace marivo
