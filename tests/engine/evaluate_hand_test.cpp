#include <gtest/gtest.h>

#include "engine/EvaluateHand.h"

namespace kelvora {
namespace {

// A signature with 'X' at the given positions.
std::string Sig(std::initializer_list<int> shown) {
  std::string s(20, '.');
  for (int i : shown) s[i] = 'X';
  return s;
}

// A row of ranks, optionally closed by an extra card.
Hand Row(std::initializer_list<int> ranks, int extra = 0) {
  Hand h;
  for (int r : ranks) h.emplace_back(r, false);
  if (extra) h.emplace_back(extra, true);
  return h;
}

struct Case {
  const char* name;
  std::string sig;
  Hand hand;
  bool alwayssplit;
  bool usepowerups;
  int expected;
};

TEST(EvaluateHand, RulesInOrder) {
  const Case cases[] = {
      // Rule 1: the bonus offer beats everything, even an empty hand.
      {"offer with empty hand", Sig({10, 16}), {}, false, true, -3},
      {"offer beats extra card", Sig({10, 16}), Row({9}, 12), false, true, -3},
      {"offer needs both", Sig({16}), {}, false, true, -1},
      // Rules 2-5: no hand, a lone extra card, the extra card against the card before it.
      {"empty hand", Sig({6, 7}), {}, false, true, -1},
      {"lone extra card", Sig({6, 7}), Row({}, 12), false, true, -1},
      {"extra higher", Sig({}), Row({9}, 12), false, true, -7},
      {"extra equal takes lower", Sig({}), Row({12}, 12), false, true, -2},
      {"extra lower", Sig({}), Row({3, 14}, 5), false, true, -2},
      {"extra beats alwayssplit", Sig({9}), Row({2, 3, 4, 5, 6}, 7), true, true, -7},
      // Rule 6: alwayssplit comes before the bands.
      {"alwayssplit", Sig({9, 11}), Row({2, 3, 4, 5, 8}), true, true, -9},
      {"alwayssplit needs the button", Sig({11}), Row({2, 3, 4, 5, 8}), true, true, -10},
      // Rules 7-9: five cards, rank 5..11.
      {"five: first power-up", Sig({11, 13}), Row({2, 3, 4, 5, 5}), false, true, -10},
      {"five: third power-up", Sig({13}), Row({2, 3, 4, 5, 5}), false, true, -12},
      {"five: second power-up unused", Sig({12}), Row({2, 3, 4, 5, 11}), false, true, -4},
      {"five: powerups off", Sig({11, 13}), Row({2, 3, 4, 5, 11}), false, false, -4},
      {"five: rank 4 below band", Sig({}), Row({2, 3, 4, 5, 4}), false, true, -7},
      {"five: rank 12 with split", Sig({9}), Row({2, 3, 4, 5, 12}), false, true, -9},
      {"five: rank 12 no split", Sig({}), Row({2, 3, 4, 5, 12}), false, true, -2},
      {"seven cards mid", Sig({}), Row({2, 3, 4, 5, 6, 7, 8}), false, true, -4},
      // Rule 10: four cards, rank 6..10, never a power-up.
      {"four: rank 6 no power-up", Sig({11}), Row({2, 3, 4, 6}), false, true, -4},
      {"four: rank 8 no power-up", Sig({11, 12}), Row({2, 3, 4, 8}), false, true, -4},
      {"four: rank 10", Sig({}), Row({2, 3, 4, 10}), false, true, -4},
      {"four: rank 5 out of band", Sig({}), Row({2, 3, 4, 5}), false, true, -7},
      {"four: rank 11 out of band", Sig({}), Row({2, 3, 4, 11}), false, true, -2},
      // Rules 11-13: three cards, rank 7..9.
      {"three: first power-up", Sig({11, 12}), Row({2, 3, 7}), false, true, -10},
      {"three: second power-up", Sig({12, 13}), Row({2, 3, 9}), false, true, -11},
      {"three: third power-up unused", Sig({13}), Row({2, 3, 8}), false, true, -4},
      {"three: powerups off", Sig({11, 12}), Row({2, 3, 8}), false, false, -4},
      {"three: rank 6 out of band", Sig({}), Row({2, 3, 6}), false, true, -7},
      {"three: rank 10 out of band", Sig({}), Row({2, 3, 10}), false, true, -2},
      // Rules 14-16: split, else high goes lower and low goes higher.
      {"two: split", Sig({9}), Row({8, 8}), false, true, -9},
      {"two: rank 8", Sig({}), Row({2, 8}), false, true, -2},
      {"two: rank 7", Sig({}), Row({2, 7}), false, true, -7},
      {"one: ace", Sig({}), Row({14}), false, true, -2},
      {"one: two", Sig({}), Row({2}), false, true, -7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EvaluateHand(c.sig, c.hand, c.alwayssplit, c.usepowerups), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace kelvora
