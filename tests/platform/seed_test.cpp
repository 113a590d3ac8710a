// The start-up seed: two starts on the real clock draw different sequences; on the simulated
// desktop, whose clock the test holds, the same sequence every time.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/Platform.h"
#include "platform/StdServices.h"
#include "platform/sim/SimDesktop.h"

namespace kelvora {
namespace {

std::vector<int> StartAndDraw() {
  SeedRandomFromClock();
  std::vector<int> drawn;
  for (int i = 0; i < 16; ++i) drawn.push_back(ThePlatform().random->Next());
  return drawn;
}

TEST(StartupSeed, TwoStartsOnTheRealClockDrawDifferentSequences) {
  SteadyClock clock;
  LcgRandom random;
  Platform p;
  p.clock = &clock;
  p.random = &random;
  ScopedPlatform scoped(p);
  const std::vector<int> first = StartAndDraw();
  // The second start comes at least one tick later.
  const std::uint32_t t0 = clock.TickCount();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (clock.TickCount() == t0 && std::chrono::steady_clock::now() < deadline) clock.Sleep(1);
  EXPECT_NE(StartAndDraw(), first);
}

TEST(StartupSeed, TheSimulatedDesktopStaysRepeatable) {
  std::vector<int> runs[2];
  for (auto& run : runs) {
    SimDesktop desk;
    ScopedPlatform scoped(desk.AsPlatform());
    run = StartAndDraw();
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace kelvora
