// Many decisions with changing inputs while searches run on their worker threads. Built also
// with ThreadSanitizer (scripts/test.sh), which reports any data race of the hand-over.
#include <gtest/gtest.h>

#include <random>

#include "EngineFixture.h"
#include "engine/EvaluateHand.h"

namespace kelvora {
namespace {

using HandoverStress = EngineTest;

TEST_F(HandoverStress, TargetPointIsNeverTornAndAnswersMatchTheRules) {
  Engine engine;
  std::mt19937 gen(12345);
  const std::vector<Point> spots = {{300, 40}, {340, 40}};
  int answered = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string sig(20, '.');
    for (int p : {6, 7, 8, 9, 10, 11, 12, 13, 16}) sig[p] = gen() % 2 ? 'X' : '.';
    Hand hand;
    const int n = static_cast<int>(gen() % 8);
    for (int k = 0; k < n; ++k) hand.emplace_back(2 + static_cast<int>(gen() % 13), false);
    if (n && gen() % 4 == 0) hand.emplace_back(2 + static_cast<int>(gen() % 13), true);
    const bool pick = gen() % 10 == 0;
    if (gen() % 50 == 0) TheEngineState().optionsChanged = true;

    const ActionList list =
        engine.DecideMove(sig, hand, pick ? spots : std::vector<Point>{}, {}).actions;
    const Point t = TheEngineState().target.Load();
    // Whatever the worker is doing, the target point is one of the shapes it can take.
    if (t.x >= 0 || t.y >= 0) {
      EXPECT_TRUE(t == spots[0] || t == spots[1]) << t.x << "," << t.y;
    } else {
      EXPECT_EQ(t.x, t.y);
    }
    ASSERT_LE(list.size(), 1u);
    if (pick) {
      EXPECT_EQ(list, ActionList{kActionTarget});
    } else if (i % 16 == 0) {
      // Let the searches settle: the answer must be the rules' answer for these inputs (the
      // call above may have met a search of earlier inputs still running).
      ASSERT_TRUE(WaitForSearch());
      engine.DecideMove(sig, hand, {}, {});
      ASSERT_TRUE(WaitForSearch());
      const ActionList settled = engine.DecideMove(sig, hand, {}, {}).actions;
      const std::int32_t c = EvaluateHand(sig, hand, false, true);
      EXPECT_EQ(settled, MapTarget({c, c}, sig));
      ++answered;
    }
  }
  EXPECT_GT(answered, 100);
}

}  // namespace
}  // namespace kelvora
