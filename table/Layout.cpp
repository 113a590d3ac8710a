// Where everything of the reference table lies, as offsets from each screen kind's anchor.
//
// Anchor match points (game-area coordinates), fixed for all screens of a kind:
//   kind 1 (template 157, the tray's wooden corner):          (220, 200)
//   kind 2 (998/997/996, the play-again button's left edge):  (300, 260)
//   kind 3 (171, the PLAY button's rounded left edge):        (340, 300)
//   kind 4 (173/174 or 176, the lobby button's left part):    (400, 400)
// Element rectangles are the readers' rectangles; the elements whose detector moves the
// rectangle onto its match (2, 4, 5, 11, 12, 13) get the moved rectangle here, since that is
// what a click lands in.
#include "table/Layout.h"

#include <array>

#include "table/RenderGeometry.h"

namespace marivo {

const int kAreaWidth = 760;
const int kAreaHeight = 560;

namespace {

struct Offsets {
  int left, top, right, bottom;
};

// The readers' rectangles, relative to the anchor; {0,0,0,0} where an element has none.
constexpr std::array<Offsets, 20> kElementOffsets = {{
    {1, -13, 76, 14},      // 0
    {271, 221, 347, 248},  // 1
    {232, 48, 286, 286},   // 2 (search column)
    {212, 256, 295, 286},  // 3
    {-24, -21, 96, 24},    // 4 (search)
    {-82, -66, 216, 86},   // 5 (search)
    {144, 249, 205, 283},  // 6
    {301, 250, 368, 283},  // 7
    {213, 252, 295, 285},  // 8
    {215, 220, 292, 247},  // 9
    {300, 255, 375, 284},  // 10
    {50, 196, 150, 232},   // 11 (search)
    {49, 197, 148, 227},   // 12 (search)
    {50, 198, 147, 226},   // 13 (search)
    {0, 0, 0, 0},          // 14
    {0, 0, 0, 0},          // 15
    {214, 256, 294, 284},  // 16
    {87, -52, 124, -14},   // 17
    {94, 38, 132, 75},     // 18
    {0, 0, 0, 0},          // 19
}};

int KindOfElement(int element) {
  switch (element) {
    case 0:
      return kKindTitle;
    case 4:
      return kKindLobby;
    case 5:
      return kKindGameOver;
    default:
      return kKindTable;
  }
}

AreaRect Around(AreaPoint p, int l, int t, int r, int b) {
  return {p.x + l, p.y + t, p.x + r, p.y + b};
}

}  // namespace

AreaPoint AnchorPoint(int kind) {
  switch (kind) {
    case kKindTable:
      return {220, 200};
    case kKindGameOver:
      return {300, 260};
    case kKindTitle:
      return {340, 300};
    case kKindLobby:
      return {400, 400};
    default:
      return {0, 0};
  }
}

AreaRect ElementRect(const View& view, int element) {
  if (element < 0 || element >= 20) return {};
  const AreaPoint o = AnchorPoint(KindOfElement(element));
  switch (element) {
    case 2: {
      const AreaPoint m = geom::ContinueOffset(view.continueStep);
      return Around({o.x + m.x, o.y + m.y}, -20, -2, 20, 24);
    }
    case 4:
      return Around(o, -5, -9, 78, 11);
    case 5:
      return Around(o, 30, -12, 152, 15);
    case 11:
    case 12:
    case 13: {
      const AreaPoint m{o.x + geom::kPowerUpOffset.x, o.y + geom::kPowerUpOffset.y};
      if (element == 11) return Around(m, -13, -12, 15, 15);
      if (element == 12) return Around(m, -13, -12, 15, 16);
      return Around(m, -15, -11, 15, 16);
    }
    default: {
      const Offsets& r = kElementOffsets[static_cast<std::size_t>(element)];
      return {o.x + r.left, o.y + r.top, o.x + r.right, o.y + r.bottom};
    }
  }
}

std::vector<AreaPoint> TilePoints(const View& view) {
  std::vector<AreaPoint> points;
  if (view.kind != kKindTable || !view.shown[17]) return points;
  const int n = view.tiles < 0 ? 0 : (view.tiles > kMaxTiles ? kMaxTiles : view.tiles);
  const AreaPoint o = AnchorPoint(kKindTable);
  const int rows = (n + geom::kTilesPerRow - 1) / geom::kTilesPerRow;
  const int cx = o.x + geom::kTileCentreOffset.x;
  const int cy = o.y + geom::kTileCentreOffset.y;
  for (int r = 0; r < rows; ++r) {
    const int inRow = (r + 1 < rows) ? geom::kTilesPerRow : n - r * geom::kTilesPerRow;
    // Twice the offset keeps half steps exact: a row of 3 lies between the places of 4.
    const int y = cy + ((2 * r - (rows - 1)) * geom::kTileDy) / 2;
    for (int c = 0; c < inRow; ++c) {
      const int x = cx + ((2 * c - (inRow - 1)) * geom::kTileDx) / 2;
      points.push_back({x, y});
    }
  }
  return points;
}

int HitTest(const View& view, AreaPoint p) {
  if (view.kind == kKindTable && view.shown[17]) {
    const std::vector<AreaPoint> tiles = TilePoints(view);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      if (p.x >= tiles[i].x - geom::kTileHalf && p.x <= tiles[i].x + geom::kTileHalf &&
          p.y >= tiles[i].y - geom::kTileHalf && p.y <= tiles[i].y + geom::kTileHalf) {
        return kHitTile + static_cast<int>(i);
      }
    }
  }
  // Elements that may share a place are never shown together; this order only decides
  // should a view break that rule.
  static constexpr std::array<int, 18> kOrder = {0,  4, 5, 1, 2, 11, 12, 13, 16,
                                                 10, 9, 3, 8, 6, 7,  17, 18, 19};
  for (int e : kOrder) {
    if (e == 16 || e == 17 || e == 18 || e == 19) continue;  // signs, not buttons
    if (!view.shown[static_cast<std::size_t>(e)]) continue;
    if (KindOfElement(e) != view.kind) continue;
    if (e == 2 && view.shown[18]) continue;
    if (e == 1 && !view.shown[18]) continue;
    if (ElementRect(view, e).Contains(p)) return e;
  }
  return kHitNone;
}

}  // namespace marivo
