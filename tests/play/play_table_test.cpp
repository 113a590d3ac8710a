// Kelvora plays the reference table on the simulated desktop: read, decide, wait for the search,
// play, as the auto-play tick does, for fifty whole games. The table's oracle judges every click.
#include "tests/support/PlayFixture.h"

namespace kelvora {
namespace {

using PlayTable = PlayFixture;

TEST_F(PlayTable, FiftyGamesByTheRules) {
  struct Run {
    std::uint32_t seed;
    Rect window;
    Point offset;
    int games;
  } runs[] = {
      {11, {100, 50, 1100, 800}, {60, 90}, 20},
      {2024, {0, 0, 800, 640}, {20, 40}, 15},
      {777, {300, 120, 1900, 1060}, {700, 300}, 15},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.seed);
    ResetScreenState();
    OpenTable(run.seed, run.window, run.offset);
    desk_.Random().Seed(run.seed);
    ThePlayFlags().autoPlayOn = true;
    Engine engine;
    const marivo::Game& game = table_->Game();
    // Counted as the statistics count: an ending once, re-armed by a game screen in front.
    int seen = 0;
    bool inProgress = true;
    for (int tick = 0; tick < 20000 && game.Stats().games < run.games; ++tick) {
      const std::string sig = screen_->ReadScreenState();
      if (sig[1] == 'X' || sig[5] == 'X') {
        if (inProgress && !TheScreenState().anchorInLeftThird) ++seen;
        inProgress = false;
      } else if (screen_->IsGameInForeground()) {
        inProgress = true;
      }
      const ScreenState& st = TheScreenState();
      ActionList list = engine.DecideMove(sig, st.hand, st.pickSpots);
      if (list.empty() && TheEngineState().engineBusy.load()) {
        ASSERT_TRUE(WaitForSearch());
        list = engine.DecideMove(sig, st.hand, st.pickSpots);
      }
      screen_->PlayActionList(list);
      desk_.Advance(301);
    }
    const marivo::GameStats& stats = game.Stats();
    EXPECT_EQ(stats.games, run.games);
    EXPECT_EQ(seen, stats.games);
    EXPECT_EQ(stats.offRule, 0);
    EXPECT_EQ(stats.misses, 0);
    EXPECT_GT(stats.moves, stats.games * 5);
    screen_.reset();
    table_.reset();
  }
}

}  // namespace
}  // namespace kelvora
