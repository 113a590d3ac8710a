/*
 * Pairs template ids with a View and a pixel rectangle, and turns one such pair into a bitmap. The
 * small helpers build Views in which just the wanted elements are shown, and TemplateCuts combines
 * these with rectangles placed relative to the anchor point of the screen kind, so the rectangles
 * move along when an anchor does. CutTemplate then renders the View of one entry and copies its
 * rectangle out. No state is kept between calls, so entries may be cut in any order.
 */
#include "table/RenderTemplateCuts.h"

#include <cstring>

#include "table/Layout.h"
#include "table/Render.h"
#include "table/RenderGeometry.h"

namespace marivo {
namespace {

View TableView() {
  View v;
  v.kind = kKindTable;
  v.rounds = 5;
  v.round = 1;
  return v;
}

// Works on its own copy of the View, so a call can take a fresh TableView() and leave other Views
// untouched. The one highlighted flag goes to all the listed elements; a mixed look would need two
// calls. Element numbers index arrays of 20 without a check and must be 0..19.
View WithShown(View v, std::initializer_list<int> elements, bool highlighted = false) {
  for (int e : elements) {
    v.shown[static_cast<std::size_t>(e)] = true;
    v.highlighted[static_cast<std::size_t>(e)] = highlighted;
  }
  return v;
}

View ScreenView(int kind, int variant, int element, bool highlighted) {
  View v;
  v.kind = kind;
  v.variant = variant;
  v.shown[static_cast<std::size_t>(element)] = true;
  v.highlighted[static_cast<std::size_t>(element)] = highlighted;
  return v;
}

}  // namespace

std::vector<TemplateCut> TemplateCuts() {
  const AreaPoint t = AnchorPoint(kKindTable);
  const AreaPoint g = AnchorPoint(kKindGameOver);
  const AreaPoint s = AnchorPoint(kKindTitle);
  const AreaPoint l = AnchorPoint(kKindLobby);
  const View guessing = WithShown(TableView(), {6, 7, 11});
  const View guessingHl = WithShown(TableView(), {6, 7, 8}, true);
  // The tile count must be set before TilePoints reads this View, because front() needs at least
  // one point to return.
  View pick = WithShown(TableView(), {17});
  pick.tiles = 5;
  const AreaPoint tile = TilePoints(pick).front();
  const AreaPoint power{t.x + geom::kPowerUpOffset.x, t.y + geom::kPowerUpOffset.y};
  // Step 0 matches the default continueStep of the Views used for the continue button, so
  // rectangle and drawing agree.
  const AreaPoint cont{t.x + geom::ContinueOffset(0).x, t.y + geom::ContinueOffset(0).y};

  // Fields run id, view, x, y, width, height. Odd sizes put the reference point in the middle
  // pixel: for 193, x = tile.x - 8 with width 17 covers tile.x - 8 to tile.x + 8. Plain and
  // highlighted rows of a pair start at the same corner.
  std::vector<TemplateCut> cuts = {
      {157, guessing, t.x - 9, t.y - 9, 19, 19},
      {171, ScreenView(kKindTitle, 0, 0, false), s.x - 5, s.y - 10, 10, 20},
      {172, ScreenView(kKindTitle, 0, 0, false), s.x + 19, s.y - 7, 39, 15},
      {175, ScreenView(kKindTitle, 0, 0, true), s.x + 19, s.y - 7, 39, 15},
      {173, ScreenView(kKindLobby, 0, 4, false), l.x - 6, l.y - 13, 12, 27},
      {174, ScreenView(kKindLobby, 0, 4, true), l.x - 6, l.y - 13, 12, 27},
      {176, ScreenView(kKindLobby, 2, 4, false), l.x - 8, l.y - 12, 16, 25},
      {177, guessing, t.x + 166, t.y + 255, 17, 8},
      {178, guessingHl, t.x + 166, t.y + 255, 17, 8},
      {179, guessing, t.x + 325, t.y + 258, 19, 7},
      {180, guessingHl, t.x + 325, t.y + 258, 19, 7},
      {181, WithShown(TableView(), {8}), t.x + 215, t.y + 260, 14, 16},
      {182, guessingHl, t.x + 215, t.y + 260, 14, 16},
      {183, WithShown(TableView(), {3}), t.x + 216, t.y + 262, 16, 13},
      {184, WithShown(TableView(), {3}, true), t.x + 216, t.y + 262, 16, 13},
      {185, WithShown(TableView(), {6, 7, 9}), t.x + 218, t.y + 224, 18, 14},
      {186, WithShown(TableView(), {9}, true), t.x + 218, t.y + 224, 18, 14},
      {187, WithShown(TableView(), {2}), cont.x - 9, cont.y - 3, 19, 7},
      {188, WithShown(TableView(), {2}, true), cont.x - 9, cont.y - 3, 19, 7},
      {189, WithShown(TableView(), {10, 16}), t.x + 304, t.y + 263, 4, 13},
      {190, WithShown(TableView(), {10}, true), t.x + 304, t.y + 263, 4, 13},
      {191, WithShown(TableView(), {10, 16}), t.x + 217, t.y + 259, 16, 15},
      {192, pick, t.x + 90, t.y - 48, 15, 12},
      {193, pick, tile.x - 8, tile.y - 8, 17, 17},
      {194, WithShown(TableView(), {1, 18}), t.x + 98, t.y + 42, 12, 12},
      {195, WithShown(TableView(), {1, 18}), t.x + 286, t.y + 224, 47, 5},
      {196, guessing, power.x - 5, power.y - 5, 11, 11},
      {197, WithShown(TableView(), {6, 7, 12}), power.x - 5, power.y - 5, 11, 11},
      {198, WithShown(TableView(), {6, 7, 13}), power.x - 5, power.y - 5, 11, 11},
      {199, WithShown(TableView(), {13}, true), power.x - 5, power.y - 5, 11, 11},
      {996, ScreenView(kKindGameOver, 0, 5, false), g.x - 3, g.y - 12, 7, 25},
      {997, ScreenView(kKindGameOver, 0, 5, true), g.x - 3, g.y - 12, 6, 25},
      {998, ScreenView(kKindGameOver, 0, 5, false), g.x - 3, g.y - 11, 7, 23},
  };
  return cuts;
}

kelvora::DibImagePtr CutTemplate(const TemplateCut& cut) {
  kelvora::DibImagePtr area = RenderArea(cut.view);
  kelvora::DibImagePtr out = kelvora::MakePicture(cut.width, cut.height);
  // A picture that could not be made ends the cut with null, so callers must test the result.
  if (!area || !out) return nullptr;
  for (int r = 0; r < cut.height; ++r) {
    // Rows are counted from the top in both pictures, so output row r is area row cut.y + r.
    const std::uint8_t* src = area->TopRow(cut.y + r);
    std::uint8_t* dst = out->TopRow(r);
    if (src == nullptr || dst == nullptr) return nullptr;
    // Pixels take 3 bytes: x = 10 and width = 19 copy 57 bytes starting at byte 30. Just the row
    // pointers are tested above, so x and x + width must lie within the area's width.
    std::memcpy(dst, src + 3 * cut.x, static_cast<std::size_t>(3 * cut.width));
  }
  return out;
}

}  // namespace marivo
