#pragma once
// The program's main window as the screen shows it: where a button lies on the skin and whether
// one of the program's own pictures (a button look, the skin) shows at a place of a screenshot.
#include <optional>
#include <vector>

#include "image/DibImage.h"
#include "platform/Types.h"
#include "ui/SkinLayout.h"

namespace kelvora::testing {

// The top-left corner of a button on the skin (control ids of ui/SkinLayout.h), dy rows lower
// (the collapsed window moves its buttons up).
Point SkinButtonAt(int id, int dy = 0);
// The button's rectangle on the skin (right and bottom one past the last pixel).
Rect SkinButtonRect(int id, int dy = 0);

// Whether pixel (ax, ay) of a and pixel (bx, by) of b (top-down rows) have the same colour.
bool SamePixel(const DibImage& a, int ax, int ay, const DibImage& b, int bx, int by);
// Whether the program's picture with this resource id shows in shot with its top-left corner
// at (x, y); under a screen scale each of its pixels as a scale x scale square (drawn by nearest
// pixel, not blurred).
bool ShowsPicture(const DibImage& shot, int id, int x, int y, int scale = 1);

// The main window's skin in a shot of the window under a screen scale (device pixels per skin
// pixel): where its top-left corner is (the first row below the menu bar whose pixels are the
// skin's first rows, each a scale x scale square, from column 0); -1 when it is not there.
int SkinTop(const DibImage& shot, int scale = 1);
// Where the main window's skin shows on a shot of the whole screen at the natural scale: the
// top-left corner of its first rows (found nowhere else), for desktops that tell a test no
// window's place (Wayland); nothing when it does not show.
std::optional<Point> FindSkin(const DibImage& screen);
// Pixels of the skin's first `rows` rows (from skin row skinRow) that the shot does not show
// from origin at this scale, outside the rectangles left out (in skin pixels). Over `columns`
// skin pixels: beyond the skin's width, its last column continued.
int SkinMismatches(const DibImage& shot, Point origin, int scale, int skinRow, int rows,
                   const std::vector<Rect>& leftOut, int columns = kSkinWidth);
// Pixels inside a rectangle of skin pixels (a status slot) scaled from origin that are text:
// near white (white) or near black. And the columns from the first to the last such pixel.
int TextPixels(const DibImage& shot, Point origin, int scale, const Rect& r, bool white);
int TextWidth(const DibImage& shot, Point origin, int scale, const Rect& r, bool white);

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
