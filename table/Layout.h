#pragma once
// Where everything of the reference table lies. Coordinates are game-area pixels: (0, 0) is the
// top-left pixel of the game area, which is kAreaWidth x kAreaHeight. Each screen kind has its
// anchor (the match point of its anchor template) at a fixed place; every element rectangle,
// card place and number rectangle is a fixed offset from it, exactly as Kelvora expects.
#include <vector>

#include "table/View.h"

namespace marivo {

struct AreaPoint {
  int x = 0, y = 0;
  bool operator==(const AreaPoint&) const = default;
};
// Both corners included.
struct AreaRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(AreaPoint p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
};

extern const int kAreaWidth;
extern const int kAreaHeight;

// The anchor's match point for a screen kind (1..4).
AreaPoint AnchorPoint(int kind);

// The rectangle Kelvora clicks for element i as shown in view (the moved rectangle where its
// detector moves it), in game-area coordinates.
AreaRect ElementRect(const View& view, int element);

// Match points of the prize tiles (template 193), in the order Kelvora's search finds them
// (top to bottom, left to right), game-area coordinates.
std::vector<AreaPoint> TilePoints(const View& view);

// What a click at p hits on view: an element number (0..19), kHitTile + tile index, or kHitNone.
inline constexpr int kHitNone = -1;
inline constexpr int kHitTile = 100;
int HitTest(const View& view, AreaPoint p);

}  // namespace marivo
