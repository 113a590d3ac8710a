// `render`'s capture and its truth, in-process: the picture is the game area at the stated
// place, and the truth says what a reader must find there.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "table/Game.h"
#include "table/Render.h"
#include "table/app/Capture.h"
#include "table/app/GameHost.h"
#include "tests/support/Http.h"
#include "tests/support/Json.h"
#include "tests/support/Process.h"

namespace marivo::app {
namespace {

using kelvora::testing::Json;
using kelvora::testing::ParseJson;

// Checks MakeCapture by working out separately what each capture should contain. This function
// rebuilds the view that belongs to a seed, ExpectAreaAt compares its rendering with the picture,
// and the tests add the area's offset to the layout's points to get the coordinates the truth must
// state. One test leaves window and offset open, one fixes both with the area partly cut off, and
// one sweeps 300 seeds to see that the interesting situations occur.
View SeedView(std::uint32_t seed) {
  Game game(seed);
  AdvanceBySeed(game, seed);
  return game.GetView();
}

// The picture holds the game area of view at (ax, ay) (the part inside the picture), and the
// page colour just left of and above it.
void ExpectAreaAt(const kelvora::DibImage& picture, const View& view, int ax, int ay) {
  const kelvora::DibImagePtr area = RenderArea(view);
  ASSERT_TRUE(area);
  int mismatches = 0;
  for (int y = 0; y < kAreaHeight; ++y) {
    const int py = ay + y;
    // Rows and columns outside the picture are skipped, which also keeps the pointers below in
    // range. With ax = -10, area columns 0 to 9 are skipped and column 10 is compared with picture
    // column 0.
    if (py < 0 || py >= picture.Height()) continue;
    const std::uint8_t* want = area->TopRow(y);
    const std::uint8_t* got = picture.TopRow(py);
    for (int x = 0; x < kAreaWidth; ++x) {
      const int px = ax + x;
      if (px < 0 || px >= picture.Width()) continue;
      if (std::memcmp(want + 3 * x, got + 3 * px, 3) != 0) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
  // The sample is the single pixel at (ax - 1, ay), so it needs a column to the left of the area
  // and a row inside the picture.
  if (ax > 0 && ay >= 0 && ay < picture.Height()) {
    const std::uint8_t* row = picture.TopRow(ay);
    EXPECT_EQ(row[3 * (ax - 1) + 2], kPageRed);
    EXPECT_EQ(row[3 * (ax - 1) + 1], kPageGreen);
    EXPECT_EQ(row[3 * (ax - 1)], kPageBlue);
  }
}

TEST(TableAppCapture, PictureAndTruthAgreeWithTheLayout) {
  // The last seed is above the largest signed 32-bit value, so a signed conversion on the way
  // would show up.
  for (std::uint32_t seed : {1u, 2u, 17u, 123u, 4000000000u}) {
    SCOPED_TRACE(seed);
    // With neither window nor offset given, the capture chooses both, so the test can only demand
    // ranges and that the area lies wholly inside the window.
    const Capture c = MakeCapture(seed, std::nullopt, std::nullopt);
    ASSERT_TRUE(c.picture);
    EXPECT_EQ(c.picture->Width(), c.width);
    EXPECT_EQ(c.picture->Height(), c.height);
    EXPECT_GE(c.width, 800);
    EXPECT_LE(c.width, 1920);
    EXPECT_GE(c.height, 640);
    EXPECT_LE(c.height, 1080);
    EXPECT_GE(c.areaX, 0);
    EXPECT_GE(c.areaY, 0);
    EXPECT_LE(c.areaX + kAreaWidth, c.width);
    EXPECT_LE(c.areaY + kAreaHeight, c.height);

    const View view = SeedView(seed);
    ExpectAreaAt(*c.picture, view, c.areaX, c.areaY);

    const auto truth = ParseJson(c.truthJson);
    ASSERT_TRUE(truth) << c.truthJson;
    EXPECT_EQ(truth->at("kind").get<int>(), view.kind);
    // The truth speaks in picture coordinates, the layout in area coordinates; the area's offset
    // is the difference between them.
    const AreaPoint anchor = AnchorPoint(view.kind);
    ASSERT_EQ(truth->at("origin").size(), 2u);
    EXPECT_EQ(truth->at("origin")[0].get<int>(), anchor.x + c.areaX);
    EXPECT_EQ(truth->at("origin")[1].get<int>(), anchor.y + c.areaY);
    EXPECT_EQ(truth->at("window")[0].get<int>(), c.width);
    EXPECT_EQ(truth->at("window")[1].get<int>(), c.height);
    for (const char* key : {"signature", "hand", "tokens", "score", "pickSpots"})
      EXPECT_TRUE(truth->contains(key)) << key;
    const std::vector<AreaPoint> tiles = TilePoints(view);
    // The sizes must agree before the loop indexes the JSON list. A view without tiles needs an
    // empty list, not a missing key.
    ASSERT_EQ(truth->at("pickSpots").size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      EXPECT_EQ(truth->at("pickSpots")[i][0].get<int>(), tiles[i].x + c.areaX);
      EXPECT_EQ(truth->at("pickSpots")[i][1].get<int>(), tiles[i].y + c.areaY);
    }
  }
}

TEST(TableAppCapture, GivenWindowAndOffsetAreHonouredAlsoWhenTheAreaIsCut) {
  const Capture c = MakeCapture(5, std::pair{800, 640}, std::pair{-10, 100});
  ASSERT_TRUE(c.picture);
  EXPECT_EQ(c.picture->Width(), 800);
  EXPECT_EQ(c.picture->Height(), 640);
  ExpectAreaAt(*c.picture, SeedView(5), -10, 100);
  const auto truth = ParseJson(c.truthJson);
  ASSERT_TRUE(truth);
  // The offset of -10 is applied as it is: the origin lies ten pixels left of the anchor's place
  // in the area.
  EXPECT_EQ(truth->at("origin")[0].get<int>(), AnchorPoint(SeedView(5).kind).x - 10);
}

TEST(TableAppCapture, SeedsReachEveryKindPickRoundsExtraCardsAndGameOverNumbers) {
  std::set<int> kinds;
  bool pick = false, extra = false, numbers = false;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    // A window exactly as large as the area, at offset (0, 0), keeps 300 captures as small as a
    // full area allows.
    const Capture c = MakeCapture(seed, std::pair{kAreaWidth, kAreaHeight}, std::pair{0, 0});
    const auto truth = ParseJson(c.truthJson);
    ASSERT_TRUE(truth);
    kinds.insert(truth->at("kind").get<int>());
    // The flags collect over all seeds: one seed showing a case is enough.
    pick |= !truth->at("pickSpots").empty();
    for (const Json& card : truth->at("hand")) extra |= card.at("extra").get<bool>();
    numbers |= truth->at("score").get<int>() > 0;
  }
  // Comparing whole sets fails both when a kind is never reached and when one outside 1 to 4 turns
  // up.
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
  EXPECT_TRUE(pick);
  EXPECT_TRUE(extra);
  EXPECT_TRUE(numbers);
}

}  // namespace
}  // namespace marivo::app
