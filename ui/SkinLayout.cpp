/*
 * Places the status slots relative to the client area's bottom-right corner.
 */
#include "ui/SkinLayout.h"

namespace kelvora {

// Only slot 0's left edge is fixed: 227 x 328 gives {9, 309, 152, 326}.
SlotRects ComputeSlotRects(int w, int h) {
  return {{
      {9, h - 19, w - 75, h - 2},
      {w - 59, h - 19, w, h - 4},
      {w - 209, h - 138, w - 107, h - 125},
      {w - 115, h - 138, w - 5, h - 125},
      {w - 218, h - 125, w - 116, h - 110},
      {w - 115, h - 125, w - 5, h - 110},
  }};
}

}  // namespace kelvora
