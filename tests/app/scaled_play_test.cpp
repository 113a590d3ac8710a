// The controller plays whole games of a page drawn at a device scale, as a browser draws it on a
// scaled screen: found and read from the scaled pixels, clicked through the window's pixels,
// every click judged by the table.
#include <cmath>
#include <string>

#include "screen/Capture.h"
#include "tests/support/ControllerFixture.h"

namespace kelvora {
namespace {

struct ScaledCase {
  TableScale drawn;
  int games;
};

// A 4K screen: the page at scale 2 is 1640 x 1300 window pixels. Scaled pages are sought as
// the program seeks them, by default.
class ScaledPlay : public ControllerFixture, public ::testing::WithParamInterface<ScaledCase> {
 protected:
  ScaledPlay() : ControllerFixture({3840, 2160}) {}
};

TEST_P(ScaledPlay, WholeGamesByTheRules) {
  const ScaledCase c = GetParam();
  TheSettings().AlwaysPlayAgain = true;
  // The game area and the page around it (offset 60, 90 natural pixels), drawn at the scale.
  const auto size = [&](int natural) {
    return static_cast<std::int32_t>(std::ceil(natural * c.drawn.scale));
  };
  Open(44, {100, 50, 100 + size(900), 50 + size(700)}, c.drawn);
  ASSERT_TRUE(WaitMonitoring());
  // Found at the scale and filter the page is drawn with.
  const PageScale& page = TheCaptureState().page;
  EXPECT_EQ(page.scale, c.drawn.scale);
  EXPECT_EQ(page.smoothed, c.drawn.smoothed);
  controller_->OnAutoPlay();
  ASSERT_TRUE(AutoPlayOn());
  ASSERT_TRUE(RunUntil([&] { return controller_->Stats().gamesPlayed >= c.games || !AutoPlayOn(); },
                       3600 * 1000));
  ASSERT_TRUE(AutoPlayOn());
  controller_->OnAutoPlay();
  const marivo::GameStats& table = table_->Game().Stats();
  EXPECT_EQ(table.games, c.games);
  EXPECT_EQ(controller_->Stats().gamesPlayed, table.games);
  EXPECT_EQ(controller_->Stats().tokensWon, table.tokensTotal);
  EXPECT_EQ(table.offRule, 0);
  EXPECT_EQ(table.misses, 0);
  EXPECT_EQ(table.clicks, table.moves + table.misses);
}

std::string CaseName(const ::testing::TestParamInfo<ScaledCase>& info) {
  const TableScale& d = info.param.drawn;
  return "x" + std::to_string(static_cast<int>(std::lround(d.scale * 100))) +
         (d.smoothed ? "_smoothed" : "_pixelated");
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledPlay,
                         ::testing::Values(ScaledCase{{1.5, true}, 2}, ScaledCase{{2.0, false}, 1}),
                         CaseName);

}  // namespace
}  // namespace kelvora
