// Kelvora plays the reference table on the simulated desktop: read, decide, wait for the search,
// play, as the auto-play tick does, for fifty whole games spread over the four combinations of
// alwayssplit and usepowerups. The table's oracle judges every click by the same options.
#include "tests/support/PlayFixture.h"

namespace kelvora {
namespace {

using PlayTable = PlayFixture;

TEST_F(PlayTable, FiftyGamesByTheRulesUnderEveryOptionCombination) {
  struct Run {
    std::uint32_t seed;
    Rect window;
    Point offset;
    int games;
    bool alwayssplit;
    bool usepowerups;
  } runs[] = {
      {11, {100, 50, 1100, 800}, {60, 90}, 14, false, true},
      {2024, {0, 0, 800, 640}, {20, 40}, 12, true, true},
      {777, {300, 120, 1900, 1060}, {700, 300}, 12, false, false},
      {4242, {100, 50, 1100, 800}, {60, 90}, 12, true, false},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(::testing::Message() << "seed " << run.seed << " alwayssplit " << run.alwayssplit
                                      << " usepowerups " << run.usepowerups);
    ResetScreenState();
    TheSettings().alwayssplit = run.alwayssplit;
    TheSettings().usepowerups = run.usepowerups;
    TheEngineState().optionsChanged = true;
    OpenTable(run.seed, run.window, run.offset, {run.alwayssplit, run.usepowerups});
    desk_.Random().Seed(run.seed);
    flags_.autoPlayOn = true;
    Engine engine;
    const marivo::Game& game = table_->Game();
    // Counted as the statistics count: an ending once, re-armed by a game screen in front.
    int seen = 0;
    bool inProgress = true;
    int splits = 0, powerUps = 0;  // the option-dependent moves played
    for (int tick = 0; tick < 20000 && game.Stats().games < run.games; ++tick) {
      reading_ = screen_->ReadScreenState();
      const std::string& sig = reading_.signature;
      if (IsGameOver(sig)) {
        if (inProgress && !TheScreenState().anchorInLeftThird) ++seen;
        inProgress = false;
      } else if (screen_->IsGameInForeground()) {
        inProgress = true;
      }
      const EngineOptions options{TheSettings().alwayssplit, TheSettings().usepowerups};
      Decision decision = engine.DecideMove(sig, reading_.hand, reading_.pickSpots, options);
      if (decision.actions.empty() && engine.IsSearching()) {
        ASSERT_TRUE(WaitForSearch());
        decision = engine.DecideMove(sig, reading_.hand, reading_.pickSpots, options);
      }
      for (std::int32_t a : decision.actions) {
        splits += a == 9;
        powerUps += a >= 11 && a <= 13;
      }
      Play(decision.actions, decision.target);
      desk_.Advance(301);
    }
    const marivo::GameStats& stats = game.Stats();
    EXPECT_EQ(stats.games, run.games);
    EXPECT_EQ(seen, stats.games);
    EXPECT_EQ(stats.offRule, 0);
    EXPECT_EQ(stats.misses, 0);
    EXPECT_GT(stats.moves, stats.games * 5);
    EXPECT_GT(splits, 0);
    if (run.usepowerups) {
      EXPECT_GT(powerUps, 0);
    } else {
      EXPECT_EQ(powerUps, 0);
    }
    screen_.reset();
    table_.reset();
  }
}

}  // namespace
}  // namespace kelvora
