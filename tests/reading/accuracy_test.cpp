// Reading accuracy against the reference table: for rendered windows of many seeds (different
// screens, window sizes and offsets), what Kelvora reads equals what the table shows, exactly.
#include <gtest/gtest.h>

#include <regex>

#include "screen/Capture.h"
#include "table/app/Capture.h"
#include "table/app/GameHost.h"
#include "tools/inspect/Inspect.h"

namespace kelvora::reading_test {
namespace {

constexpr std::uint32_t kSeedsPerBlock = 100;

// The truth without the keys a reader cannot know (the window's size, the area's offset).
std::string ReadableTruth(const std::string& truth) {
  static const std::regex extra(R"(,"window":\[\d+,\d+\],"area":\[-?\d+,-?\d+\])");
  return std::regex_replace(truth, extra, "");
}

// What was read, without the engine's decision (tests/play checks that against the rules).
std::string ReadPart(const inspect::InspectResult& result) {
  inspect::InspectResult reading = result;
  reading.decision.clear();
  reading.special.reset();
  reading.target.reset();
  static const std::regex decision(R"(,"decision":\[\],"special":null,"target":null)");
  return std::regex_replace(inspect::ToJson(reading), decision, "");
}

class AccuracyTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(AccuracyTest, ReadsEveryRenderedScreenExactly) {
  const std::uint32_t first = GetParam() * kSeedsPerBlock + 1;
  const std::uint64_t widened = TheCaptureState().partsWidened;
  int misses = 0;
  for (std::uint32_t seed = first; seed < first + kSeedsPerBlock; ++seed) {
    const marivo::app::Capture capture = marivo::app::MakeCapture(seed, std::nullopt, std::nullopt);
    ASSERT_TRUE(capture.picture) << seed;
    const std::string read = ReadPart(inspect::InspectPicture(*capture.picture));
    const std::string truth = ReadableTruth(capture.truthJson);
    EXPECT_EQ(read, truth) << "seed " << seed;
    if (read != truth && ++misses > 5) break;
  }
  // Each read after the area is found captures only the part of the window its reads reach.
  EXPECT_EQ(TheCaptureState().partsWidened, widened) << "a locked read reached past its part";
}

// Seeds 1..1000.
INSTANTIATE_TEST_SUITE_P(Seeds, AccuracyTest, ::testing::Range<std::uint32_t>(0, 10));

// Numbers rendered at the end of a game, both screens, read exactly: every digit in several
// places, sevens above all (the score's light '7' is the numbers set's first glyph).
TEST(AccuracyNumbersTest, EndOfGameNumbersReadExactly) {
  for (const int value : {7, 77, 1757, 70707, 7777777, 123456789, 908070605}) {
    for (const int kind : {marivo::kKindTable, marivo::kKindGameOver}) {
      marivo::View view;
      view.kind = kind;
      if (kind == marivo::kKindTable) {
        view.shown[1] = view.shown[18] = true;
      } else {
        view.shown[5] = true;
      }
      view.score = value;
      view.tokens = value % 100000;
      const kelvora::DibImagePtr window = marivo::app::RenderWindow(
          view, 800, 640, marivo::app::kWindowAreaX, marivo::app::kWindowAreaY);
      ASSERT_TRUE(window);
      const inspect::InspectResult r = inspect::InspectPicture(*window);
      EXPECT_EQ(r.score, value) << "kind " << kind;
      EXPECT_EQ(r.tokens, value % 100000) << "kind " << kind;
    }
  }
}

// The same capture read at other places of the window: the origin follows the area.
TEST(AccuracyOffsetTest, OriginFollowsTheArea) {
  for (const auto& [w, h, x, y] : {std::tuple{800, 640, 0, 0}, std::tuple{1920, 1080, 1160, 520},
                                   std::tuple{1100, 700, 333, 77}}) {
    for (std::uint32_t seed : {3u, 5u, 9u, 16u}) {
      const auto capture = marivo::app::MakeCapture(seed, std::pair{w, h}, std::pair{x, y});
      EXPECT_EQ(ReadPart(inspect::InspectPicture(*capture.picture)),
                ReadableTruth(capture.truthJson))
          << seed << " in " << w << "x" << h << " at " << x << "," << y;
    }
  }
}

// Areas that reach over the window's edges: whatever is read is well formed and nothing breaks.
TEST(AccuracyOffsetTest, ClippedAreasReadSafely) {
  for (const auto& [x, y] : {std::pair{-300, -200}, std::pair{-700, 0}, std::pair{500, 700},
                             std::pair{0, -540}, std::pair{790, 600}}) {
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
      const auto capture = marivo::app::MakeCapture(seed, std::pair{800, 640}, std::pair{x, y});
      const inspect::InspectResult r = inspect::InspectPicture(*capture.picture);
      ASSERT_EQ(r.signature.size(), 20u);
      EXPECT_EQ(r.signature.find_first_not_of("X."), std::string::npos);
      for (const Card& c : r.hand) {
        EXPECT_GE(c.rank, 2);
        EXPECT_LE(c.rank, 14);
      }
      if (r.kind == 0) {
        EXPECT_EQ(r.signature, kBaseSignature);
      }
    }
  }
}

}  // namespace
}  // namespace kelvora::reading_test
