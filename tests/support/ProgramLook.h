#pragma once
// The program's main window as the screen shows it: where a button lies on the skin and whether
// one of the program's own pictures (a button look, the skin) shows at a place of a screenshot.
#include "image/DibImage.h"
#include "platform/Types.h"

namespace kelvora::testing {

// The top-left corner of a button on the skin (control ids of ui/SkinLayout.h), dy rows lower
// (the collapsed window moves its buttons up).
Point SkinButtonAt(int id, int dy = 0);
// The button's rectangle on the skin (right and bottom one past the last pixel).
Rect SkinButtonRect(int id, int dy = 0);

// Whether pixel (ax, ay) of a and pixel (bx, by) of b (top-down rows) have the same colour.
bool SamePixel(const DibImage& a, int ax, int ay, const DibImage& b, int bx, int by);
// Whether the program's picture with this resource id shows in shot with its top-left corner
// at (x, y).
bool ShowsPicture(const DibImage& shot, int id, int x, int y);

// The news strip's pixels in a shot of the main window (client area, menu bar included), over
// the placeholder at the status line's right end: red ones (its background) and white ones (its
// text).
struct StripPixels {
  int red = 0, white = 0;
};
StripPixels NewsStripPixels(const DibImage& shot);
// Whether the strip shows there: red with white text on it.
bool ShowsNewsStrip(const DibImage& shot);

}  // namespace kelvora::testing
