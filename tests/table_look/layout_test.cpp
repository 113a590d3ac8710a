// Hit test and tile places.
#include <gtest/gtest.h>

#include "table/Layout.h"
#include "table/Render.h"

namespace {

using marivo::AreaPoint;
using marivo::View;

// Views are built by hand, without a game, and the geometry functions are asked about them. Points
// taken from the element rectangles and tile points go into the hit test, which must name the
// element or tile, or nothing when the element is hidden, is a mere sign or belongs to another
// kind of screen. The tile test also fixes where tiles may lie and in what order they are listed.
// The last test draws views with values out of range onto canvases that are too small.
View Table(std::initializer_list<int> shown) {
  View v;
  v.kind = marivo::kKindTable;
  for (int e : shown) v.shown[static_cast<std::size_t>(e)] = true;
  return v;
}

TEST(TableLayout, EveryPointOfAShownButtonHitsIt) {
  struct Case {
    View view;
    std::vector<int> buttons;
  };
  View title;
  title.kind = marivo::kKindTitle;
  title.shown[0] = true;
  View lobby;
  lobby.kind = marivo::kKindLobby;
  lobby.shown[4] = true;
  View over;
  over.kind = marivo::kKindGameOver;
  over.shown[5] = true;
  View cont = Table({2, 11});
  cont.continueStep = 5;
  const std::vector<Case> cases = {
      {title, {0}},
      {lobby, {4}},
      {over, {5}},
      {Table({6, 7, 8, 9, 12}), {6, 7, 8, 9, 12}},
      {Table({3}), {3}},
      {Table({10, 16}), {10}},
      {cont, {2, 11}},
      {Table({1, 18}), {1}},
      {Table({6, 7, 13}), {6, 7, 13}},
  };
  for (const Case& c : cases) {
    for (int e : c.buttons) {
      const marivo::AreaRect r = marivo::ElementRect(c.view, e);
      // Both corners are tested because the rectangles are inclusive: right and bottom are the
      // last pixels that hit, and one pixel beyond must miss.
      for (AreaPoint p : {AreaPoint{r.left, r.top}, AreaPoint{r.right, r.bottom},
                          AreaPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}}) {
        EXPECT_EQ(marivo::HitTest(c.view, p), e) << "element " << e << " at " << p.x << "," << p.y;
      }
      // Only this element is ruled out, since another one may lie next to it.
      EXPECT_NE(marivo::HitTest(c.view, {r.left - 1, r.top}), e);
      EXPECT_NE(marivo::HitTest(c.view, {r.left, r.bottom + 1}), e);
    }
  }
}

TEST(TableLayout, HiddenElementsAndSignsAreNotHit) {
  View v = Table({16, 17, 18});
  // With no tiles, the middle of the pick area has nothing to hit although 17 is shown.
  v.tiles = 0;
  for (int e : {16, 17, 18}) {
    const marivo::AreaRect r = marivo::ElementRect(v, e);
    EXPECT_EQ(marivo::HitTest(v, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}),
              marivo::kHitNone);
  }
  // FINISH without the end sign, and continue with it, are not buttons.
  View end = Table({1, 2});
  const marivo::AreaRect finish = marivo::ElementRect(end, 1);
  EXPECT_EQ(marivo::HitTest(end, {finish.left + 3, finish.top + 3}), marivo::kHitNone);
  // Another kind's element does not answer on the table.
  View t = Table({});
  // The flag alone is not enough: element 0 is marked as shown, but the kind is still the table.
  t.shown[0] = true;
  const marivo::AreaRect play = marivo::ElementRect(t, 0);
  EXPECT_EQ(marivo::HitTest(t, {play.left + 2, play.top + 2}), marivo::kHitNone);
}

TEST(TableLayout, TilesLieInThePickAreaInSearchOrderAndAreHitAroundTheirPoint) {
  const AreaPoint o = marivo::AnchorPoint(marivo::kKindTable);
  for (int n = 3; n <= marivo::kMaxTiles; ++n) {
    View v = Table({17});
    v.tiles = n;
    const std::vector<AreaPoint> pts = marivo::TilePoints(v);
    ASSERT_EQ(static_cast<int>(pts.size()), n);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      // The whole 17 x 17 tile inside the pick area.
      EXPECT_GE(pts[i].x - 8, o.x + 134);
      EXPECT_LE(pts[i].x + 8, o.x + 375);
      EXPECT_GE(pts[i].y - 8, o.y - 9);
      EXPECT_LE(pts[i].y + 8, o.y + 150);
      if (i > 0) {
        // Order is from top to bottom, then from left to right within a row. Two tiles on the same
        // point would fail as well.
        const bool after =
            pts[i].y > pts[i - 1].y || (pts[i].y == pts[i - 1].y && pts[i].x > pts[i - 1].x);
        EXPECT_TRUE(after) << "tile " << i << " of " << n;
      }
      for (int dx = -3; dx <= 3; ++dx) {
        for (int dy = -3; dy <= 3; ++dy) {
          // The hit code carries the tile's index in this order, so reordering the points would
          // change which tile a click means.
          EXPECT_EQ(marivo::HitTest(v, {pts[i].x + dx, pts[i].y + dy}),
                    marivo::kHitTile + static_cast<int>(i));
        }
      }
    }
  }
  View none = Table({});
  none.tiles = 5;
  EXPECT_TRUE(marivo::TilePoints(none).empty());
}

}  // namespace

namespace {

// Out-of-range views and canvases that cut the area off are drawn without harm.
TEST(TableLayout, OddViewsAndSmallCanvasesAreDrawnSafely) {
  View odd = Table({2, 17, 11, 12, 13});
  odd.tiles = 99;
  odd.continueStep = -4;
  odd.row[0] = {15, 2};
  odd.row[1] = {5, 9};
  odd.extra = {-3, -1};
  odd.variant = -7;
  odd.playerRank = -12;
  odd.tokens = -5;
  odd.score = 2147483647;
  // Six values are tried while the views here name only four kinds, so unknown kinds are drawn
  // too.
  for (int kind = 0; kind <= 5; ++kind) {
    odd.kind = kind;
    kelvora::DibImagePtr small = kelvora::MakePicture(50, 40);
    // The canvas then covers only the area's columns 300 to 349 and rows 200 to 239. In the next
    // call just the top left 20 x 20 pixels of the area fit.
    marivo::RenderView(odd, *small, -300, -200);
    marivo::RenderView(odd, *small, 30, 20);
    kelvora::DibImagePtr area = marivo::RenderArea(odd);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->Width(), marivo::kAreaWidth);
  }
  EXPECT_LE(marivo::TilePoints(odd).size(), static_cast<std::size_t>(marivo::kMaxTiles));
  kelvora::DibImage empty;
  // An image without pixels must be left alone; getting through the call is the whole check.
  marivo::RenderView(odd, empty, 0, 0);
}

}  // namespace
