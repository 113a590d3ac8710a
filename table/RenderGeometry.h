#pragma once
// Places the renderer and the hit test share beyond the fixed element rectangles: where the
// continue button, the power-up button and the prize tiles lie. Offsets are from the anchor of
// the table (kind 1) unless a name says otherwise.
#include "table/Layout.h"

namespace marivo::geom {

// Continue button (element 2): match point of its top bar for a step, relative to the anchor.
inline constexpr int kContinueX = 259;
inline constexpr int kContinueY0 = 60;
inline constexpr int kContinueDy = 28;
inline AreaPoint ContinueOffset(int step) {
  if (step < 0) step = 0;
  if (step >= kContinueSteps) step = kContinueSteps - 1;
  return {kContinueX, kContinueY0 + kContinueDy * step};
}

// The one place of the three power-ups (elements 11-13): their lettering's match point.
inline constexpr AreaPoint kPowerUpOffset{100, 212};

// Prize tiles: at most four in a row, rows centred in the pick area.
inline constexpr int kTilesPerRow = 4;
inline constexpr int kTileDx = 48;
inline constexpr int kTileDy = 44;
inline constexpr int kTileHalf = 8;  // a tile is 17 x 17 around its match point
inline constexpr AreaPoint kTileCentreOffset{255, 72};

// Card places of the row (slot k) and the extra card, relative to the anchor.
inline constexpr int kSlotLeft = 170;
inline constexpr int kSlotTop = 95;
inline constexpr int kSlotPitch = 21;
inline constexpr AreaPoint kExtraOffset{429, -72};

}  // namespace marivo::geom
