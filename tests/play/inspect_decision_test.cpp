// kelvora-inspect's decision for every kind of reference-table screen equals what the table's
// own rules prescribe for what it shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "table/Game.h"
#include "table/Oracle.h"
#include "table/app/Capture.h"
#include "tools/inspect/Inspect.h"

namespace kelvora {
namespace {

TEST(InspectDecision, FollowsTheRulesOnEveryScreen) {
  int searched = 0, picked = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    const marivo::app::Capture capture = marivo::app::MakeCapture(seed, std::nullopt, std::nullopt);
    ASSERT_TRUE(capture.picture);
    const inspect::InspectResult r = inspect::InspectPicture(*capture.picture);
    marivo::Game game(seed);  // the state render drew
    marivo::AdvanceBySeed(game, seed);
    const marivo::Prescription want = marivo::PrescribeFor(game.GetView());
    SCOPED_TRACE(seed);
    if (want.anyTile) {
      ASSERT_EQ(r.decision, ActionList{kActionTarget});
      ASSERT_TRUE(r.target);
      EXPECT_NE(std::find(r.pickSpots.begin(), r.pickSpots.end(), *r.target), r.pickSpots.end());
      EXPECT_FALSE(r.special);
      ++picked;
    } else if (want.element >= 0) {
      EXPECT_EQ(r.decision, ActionList{want.element});
      EXPECT_FALSE(r.target);
      // The strategy rules ran exactly when no screen-change button showed.
      EXPECT_EQ(r.special.has_value(), want.element > 5);
      searched += r.special.has_value();
    } else {
      EXPECT_TRUE(r.decision.empty());
    }
  }
  EXPECT_GT(searched, 20);
  EXPECT_GT(picked, 3);
}

}  // namespace
}  // namespace kelvora
