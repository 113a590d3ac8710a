// Reading accuracy against the reference table: for rendered windows of many seeds (different
// screens, window sizes and offsets), what Kelvora reads equals what the table shows, exactly.
#include <gtest/gtest.h>

#include <regex>

#include "table/app/Capture.h"
#include "tools/inspect/Inspect.h"

namespace kelvora::reading_test {
namespace {

constexpr std::uint32_t kSeedsPerBlock = 100;

// The truth without the keys a reader cannot know (the window's size, the area's offset).
std::string ReadableTruth(const std::string& truth) {
  static const std::regex extra(R"(,"window":\[\d+,\d+\],"area":\[-?\d+,-?\d+\])");
  return std::regex_replace(truth, extra, "");
}

class AccuracyTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(AccuracyTest, ReadsEveryRenderedScreenExactly) {
  const std::uint32_t first = GetParam() * kSeedsPerBlock + 1;
  int misses = 0;
  for (std::uint32_t seed = first; seed < first + kSeedsPerBlock; ++seed) {
    const marivo::app::Capture capture = marivo::app::MakeCapture(seed, std::nullopt, std::nullopt);
    ASSERT_TRUE(capture.picture) << seed;
    const std::string read = inspect::ToJson(inspect::InspectPicture(*capture.picture));
    const std::string truth = ReadableTruth(capture.truthJson);
    EXPECT_EQ(read, truth) << "seed " << seed;
    if (read != truth && ++misses > 5) break;
  }
}

// Seeds 1..1000.
INSTANTIATE_TEST_SUITE_P(Seeds, AccuracyTest, ::testing::Range<std::uint32_t>(0, 10));

// The same capture read at other places of the window: the origin follows the area.
TEST(AccuracyOffsetTest, OriginFollowsTheArea) {
  for (const auto& [w, h, x, y] : {std::tuple{800, 640, 0, 0}, std::tuple{1920, 1080, 1160, 520},
                                   std::tuple{1100, 700, 333, 77}}) {
    for (std::uint32_t seed : {3u, 5u, 9u, 16u}) {
      const auto capture = marivo::app::MakeCapture(seed, std::pair{w, h}, std::pair{x, y});
      EXPECT_EQ(inspect::ToJson(inspect::InspectPicture(*capture.picture)),
                ReadableTruth(capture.truthJson))
          << seed << " in " << w << "x" << h << " at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace kelvora::reading_test
