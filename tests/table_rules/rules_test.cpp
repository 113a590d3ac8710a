// The sixteen rules and the order a screen is answered in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/Rules.h"

namespace marivo {
namespace {

// Builds a screen signature by hand: 20 places, 'X' for each listed element and '.' elsewhere.
// Indexes must lie in 0 to 19, since the subscript is not checked.
std::string Sig(std::initializer_list<int> on) {
  std::string s(20, '.');
  for (int i : on) s[static_cast<std::size_t>(i)] = 'X';
  return s;
}

// An extra of 0 means no extra card. Otherwise it is appended last, so Row({9}, 12) is a 9
// followed by a flagged 12.
std::vector<HandCard> Row(std::initializer_list<int> ranks, int extra = 0) {
  std::vector<HandCard> h;
  for (int r : ranks) h.push_back({r, false});
  if (extra) h.push_back({extra, true});
  return h;
}

// One row of the rule table. A button of -1 means that the rules name nothing.
struct RuleCase {
  const char* what;
  std::string sig;
  std::vector<HandCard> hand;
  RuleOptions options;
  int button;
};

TEST(TableRules, SixteenRulesPickTheButton) {
  const RuleOptions def;
  const RuleOptions split{true, true};
  const RuleOptions noPower{false, false};
  // The cases follow the order in which the rules are tried, and several show more than one
  // candidate to pin that order: bonus offer, extra card, always-split, the bands by number of
  // cards, plain split, then high or low. The bands look at the last card: 2, 3, 4, 9, 5 counts as
  // a 5 in a five-card row. With nothing else to apply, 8 and above give LOWER, 7 and below
  // HIGHER.
  const std::vector<RuleCase> cases = {
      {"bonus offer wins even without cards", Sig({16, 10}), {}, def, 10},
      {"offer panel without its button is not an offer", Sig({16}), Row({9}), def, 6},
      {"empty hand: nothing", Sig({6, 7}), {}, def, -1},
      {"lone extra card: nothing", Sig({6, 7}), Row({}, 9), def, -1},
      {"extra higher than the card before: higher", Sig({6, 7}), Row({9}, 12), def, 7},
      {"extra equal: lower", Sig({6, 7}), Row({12}, 12), def, 6},
      {"extra lower: lower", Sig({6, 7}), Row({3, 12}, 4), def, 6},
      {"extra rules come before always-split", Sig({6, 7, 9}), Row({5, 5}, 9), split, 7},
      {"always-split before the bands", Sig({6, 7, 8, 9, 11}), Row({2, 3, 4, 8, 8}), split, 9},
      {"five-card band: first power-up", Sig({6, 7, 8, 11}), Row({2, 3, 4, 9, 5}), def, 11},
      {"five-card band: third power-up", Sig({6, 7, 8, 13}), Row({2, 3, 4, 9, 5}), def, 13},
      {"five-card band never uses the second", Sig({6, 7, 8, 12}), Row({2, 3, 4, 9, 11}), def, 8},
      {"five-card band without power-ups", Sig({6, 7, 8, 11}), Row({2, 3, 4, 9, 5}), noPower, 8},
      {"five cards, rank 12: split when offered", Sig({6, 7, 8, 9}), Row({2, 3, 4, 12, 12}), def,
       9},
      {"five cards, rank 12, no split: lower", Sig({6, 7, 8}), Row({2, 3, 4, 9, 12}), def, 6},
      {"four-card band uses no power-up", Sig({6, 7, 8, 11}), Row({2, 3, 4, 6}), def, 8},
      {"four cards rank 8: collect", Sig({6, 7, 8, 11, 12}), Row({2, 3, 4, 8}), def, 8},
      {"four cards rank 5: outside the band", Sig({6, 7, 8}), Row({2, 3, 4, 5}), def, 7},
      {"three-card band: first power-up", Sig({6, 7, 8, 11}), Row({2, 3, 8}), def, 11},
      {"three-card band: second power-up", Sig({6, 7, 8, 12}), Row({2, 3, 8}), def, 12},
      {"three-card band never uses the third", Sig({6, 7, 8, 13}), Row({2, 3, 7}), def, 8},
      {"three-card band without power-ups", Sig({6, 7, 8, 11, 12}), Row({2, 3, 8}), noPower, 8},
      {"three cards rank 10: outside the band", Sig({6, 7, 8}), Row({2, 3, 10}), def, 6},
      {"split when no band applies", Sig({6, 7, 9}), Row({4, 4}), def, 9},
      {"two cards rank 8: lower", Sig({6, 7}), Row({3, 8}), def, 6},
      {"two cards rank 7: higher", Sig({6, 7}), Row({3, 7}), def, 7},
      {"ace is the highest: lower", Sig({6, 7}), Row({14}), def, 6},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(RuleButton(c.sig, c.hand, c.options), c.button) << c.what;
  }
}

TEST(TableRules, ScreenChangeButtonsComeFirstThenTilesThenTheRules) {
  // The lowest screen-change button wins over everything, the pick area over the cards.
  Prescription p = Prescribe(Sig({2, 4, 17}), Row({9}), 5);
  EXPECT_EQ(p.element, 2);
  EXPECT_FALSE(p.anyTile);
  // The bonus offer that wins inside RuleButton loses here, because the pick area is looked at
  // before the rules are asked.
  p = Prescribe(Sig({17, 16, 10}), Row({9}), 3);
  EXPECT_TRUE(p.anyTile);
  // A pick area without tiles falls through to the rules.
  p = Prescribe(Sig({17, 6, 7}), Row({9}), 0);
  // With no tiles to pick, the single 9 is judged as high and gives LOWER.
  EXPECT_EQ(p.element, 6);
  EXPECT_FALSE(p.anyTile);
  // A blank screen yields an empty prescription, which callers have to check before using the
  // element.
  EXPECT_TRUE(Prescribe(Sig({}), {}, 0).None());
}

}  // namespace
}  // namespace marivo
