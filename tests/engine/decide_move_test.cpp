/*
 * Drives DecideMove and its helpers with made-up screen signatures and card rows, and checks which
 * action comes back. A search runs in the background, so a table position takes two calls with a
 * wait between them: the first starts the search, the second maps its result to an action. The
 * shared engine state, above all searchesStarted, tells a remembered answer from a new search.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/EvaluateHand.h"

namespace kelvora {
namespace {

std::string Sig(std::initializer_list<int> shown) {
  std::string s(20, '.');
  for (int i : shown) s[i] = 'X';
  return s;
}

Hand Row(std::initializer_list<int> ranks) {
  Hand h;
  for (int r : ranks) h.emplace_back(r, false);
  return h;
}

// Calls DecideMove until the search it started has answered.
ActionList DecideSettled(Engine& engine, const std::string& sig, const Hand& hand) {
  engine.DecideMove(sig, hand, {}, {});
  EXPECT_TRUE(WaitForSearch());
  return engine.DecideMove(sig, hand, {}, {}).actions;
}

using DecideMoveTest = EngineTest;

TEST_F(DecideMoveTest, ScreenChangeButtonsComeFirstAndForgetTheLastSearch) {
  Engine engine;
  EXPECT_EQ(engine.DecideMove(Sig({2, 4}), {}, {}, {}).actions, ActionList{2});
  const std::vector<Point> spots = {{10, 10}, {20, 20}};
  EXPECT_EQ(engine.DecideMove(Sig({5, 17}), {}, spots, {}).actions, ActionList{5});

  // A searched table position is searched again after any screen change.
  EXPECT_EQ(DecideSettled(engine, Sig({6, 7}), Row({2, 9})), ActionList{6});
  const auto before = TheEngineState().searchesStarted.load();
  engine.DecideMove(Sig({0}), {}, {}, {});
  EXPECT_TRUE(TheEngineState().lastSearchedSignature.empty());
  EXPECT_EQ(DecideSettled(engine, Sig({6, 7}), Row({2, 9})), ActionList{6});
  EXPECT_EQ(TheEngineState().searchesStarted.load(), before + 1);
}

TEST_F(DecideMoveTest, PickSpotChosenByTheGeneratorModuloTheCount) {
  Engine engine;
  const std::vector<Point> spots = {{100, 50}, {140, 50}, {180, 50}};
  // Seeded like the fixture's random_, so both give the same sequence as long as DecideMove draws
  // exactly once per call; one extra draw would put them out of step.
  LcgRandom mirror(7);
  const auto started = TheEngineState().searchesStarted.load();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(engine.DecideMove(Sig({17}), Row({5}), spots, {}).actions, ActionList{kActionTarget});
    EXPECT_EQ(TheEngineState().target.Load(), spots[mirror.Next() % 3]);
  }
  // Pick spots beat the search: none was started.
  EXPECT_EQ(TheEngineState().searchesStarted.load(), started);
  EXPECT_FALSE(TheEngineState().engineBusy.load());
}

TEST_F(DecideMoveTest, FinishedSearchIsAnsweredAgainWithoutANewThread) {
  Engine engine;
  const auto sig = Sig({6, 7, 8});
  const auto hand = Row({2, 3, 4, 5, 6});
  // Five cards ending in rank 6 give code -4, which maps to button 8. The later hand ends in 13,
  // which gives -2 and button 6.
  EXPECT_EQ(DecideSettled(engine, sig, hand), ActionList{8});
  const auto started = TheEngineState().searchesStarted.load();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(engine.DecideMove(sig, hand, {}, {}).actions, ActionList{8});
  EXPECT_EQ(TheEngineState().searchesStarted.load(), started);

  // A different hand, or the options dialog's OK, searches again.
  EXPECT_EQ(DecideSettled(engine, sig, Row({2, 3, 4, 5, 13})), ActionList{6});
  EXPECT_EQ(TheEngineState().searchesStarted.load(), started + 1);
  // Signature and hand stay as last searched, so the flag alone must force the new search, which
  // also clears it.
  TheEngineState().optionsChanged = true;
  EXPECT_EQ(DecideSettled(engine, sig, Row({2, 3, 4, 5, 13})), ActionList{6});
  EXPECT_EQ(TheEngineState().searchesStarted.load(), started + 2);
  EXPECT_FALSE(TheEngineState().optionsChanged.load());
}

TEST_F(DecideMoveTest, NoSecondSearchWhileOneRuns) {
  Engine engine;
  EngineState& e = TheEngineState();
  // Stand in for a running worker: busy, with inputs of its own.
  e.search.signature = Sig({6, 7});
  e.search.hand = Row({4});
  e.engineBusy = true;
  const auto started = e.searchesStarted.load();
  EXPECT_TRUE(engine.DecideMove(Sig({6, 7, 9}), Row({8, 8}), {}, {}).actions.empty());
  EXPECT_EQ(e.searchesStarted.load(), started);
  EXPECT_EQ(e.search.hand, Row({4}));  // the running search's inputs are untouched
  // No real worker will lower the flag, so the test does it before DecideSettled starts a search
  // and waits.
  e.engineBusy = false;
  // Once it is done, the changed inputs are searched.
  EXPECT_EQ(DecideSettled(engine, Sig({6, 7, 9}), Row({8, 8})), ActionList{9});
}

TEST_F(DecideMoveTest, SpecialCodesMapToButtons) {
  const auto all = Sig({6, 7, 8, 9});
  const auto none = Sig({});
  // Codes -2, -7, -4 and -9 need their button shown in the signature; -3 and -10 to -12 give
  // theirs even when it is not shown; -1 and -5 give no action.
  struct {
    int code;
    ActionList withButton, withoutButton;
  } cases[] = {
      {-2, {6}, {}},     {-7, {7}, {}},     {-4, {8}, {}},     {-9, {9}, {}}, {-3, {10}, {10}},
      {-10, {11}, {11}}, {-11, {12}, {12}}, {-12, {13}, {13}}, {-1, {}, {}},  {-5, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MapTarget({c.code, c.code}, all), c.withButton) << c.code;
    EXPECT_EQ(MapTarget({c.code, c.code}, none), c.withoutButton) << c.code;
  }
  EXPECT_EQ(MapTarget({0, 0}, none), ActionList{kActionTarget});
  // Each code alone would give a button here, 6 and 8, but unequal coordinates are no code and
  // give nothing.
  EXPECT_EQ(MapTarget({-2, -4}, all), ActionList{});
}

TEST_F(DecideMoveTest, CollectWithoutItsButtonGivesNothing) {
  Engine engine;
  // Five cards, rank 5: the rules want collect, but the button is not on the screen.
  EXPECT_TRUE(DecideSettled(engine, Sig({6, 7}), Row({2, 3, 4, 5, 5})).empty());
  // The code stays in the target although it mapped to no action, which shows that the search did
  // answer.
  EXPECT_EQ(TheEngineState().target.Load(), (Point{-4, -4}));
}

// An X at index 1 or 5 means game over. The last two rows check that a signature too short to hold
// an element counts as not showing it.
TEST(SignatureNames, GameOverAndShownElements) {
  struct {
    std::string signature;
    bool over, collect;
  } cases[] = {
      {Sig({1}), true, false},
      {Sig({5}), true, false},
      {Sig({Index(Element::Collect)}), false, true},
      {Sig({0, 2, 4}), false, false},
      {"", false, false},
      {".X", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsGameOver(c.signature), c.over) << c.signature;
    EXPECT_EQ(Shows(c.signature, Element::Collect), c.collect) << c.signature;
  }
}

}  // namespace
}  // namespace kelvora
