// The main window's sizes for the screen's logical dpi.
#include <gtest/gtest.h>

#include "app/dialog/DpiLayout.h"

namespace kelvora {
namespace {

TEST(DpiLayout, SizesFollowTheAverageDpi) {
  struct Case {
    double x, y;
    bool adapted;
    int width, height;
  };
  // The rows sit on both sides of each step in the average: 96.5 already adapts, 120 still gives
  // height 387 while 121 gives 396, and 144 still gives 396 while 145 gives 455.
  const Case cases[] = {
      {96, 96, false, 0, 0},      {72, 96, false, 0, 0},  // at or below 96: as designed
      {96, 97, true, 233, 387},   {120, 120, true, 233, 387},
      {120, 122, true, 233, 396},  // average 121: above 120
      {144, 144, true, 233, 396}, {144, 146, true, 233, 455},
      {192, 192, true, 233, 455},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " x " << c.y << " dpi");
    const DpiLayout layout = ComputeDpiLayout(c.x, c.y, 227, 328);
    EXPECT_EQ(layout.adapted, c.adapted);
    // Width and height are compared only for adapted layouts; the zeros in the other rows are
    // fillers.
    if (c.adapted) {
      EXPECT_EQ(layout.width, c.width);
      EXPECT_EQ(layout.height, c.height);
      // One display rectangle holds for all adapted rows, whichever height the average selects.
      EXPECT_EQ(layout.display, (Rect{8, 11, 228, 191}));
    } else {
      EXPECT_EQ(layout.display, (Rect{8, 11, 220, 188}));
    }
  }
}

}  // namespace
}  // namespace kelvora
