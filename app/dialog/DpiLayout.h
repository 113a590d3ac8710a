#pragma once
// The main window's sizes for the screen's logical dpi. Plain values, no toolkit.
#include "platform/Types.h"

namespace kelvora {

struct DpiLayout {
  // False at 96 dpi and below: the window keeps its designed size and the panel its place.
  bool adapted = false;
  // Width and height of the whole window (frame, caption and menu bar included) when adapted.
  int width = 0;
  int height = 0;
  // The display panel's place (window rectangle: right and bottom one past the last pixel).
  Rect display;
};

// The layout for a screen whose horizontal and vertical logical dpi are dpiX and dpiY: their
// average above 96 gives the panel 220 x 180 at (8, 11) and the window skin width x 1.03 and
// skin height x 1.18 (above 96), x 1.21 (above 120) or x 1.39 (above 144), truncated.
DpiLayout ComputeDpiLayout(double dpiX, double dpiY, int skinWidth, int skinHeight);

}  // namespace kelvora
