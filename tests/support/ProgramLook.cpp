#include "tests/support/ProgramLook.h"

#include <algorithm>

#include "ui/DibWx.h"
#include "ui/SkinLayout.h"

namespace kelvora::testing {

Point SkinButtonAt(int id, int dy) {
  for (const ButtonPlace& p : kButtonPlaces)
    if (p.id == id) return {p.at.x, p.at.y + dy};
  return {};
}

Rect SkinButtonRect(int id, int dy) {
  const Point p = SkinButtonAt(id, dy);
  return {p.x, p.y, p.x + kButtonWidth, p.y + kButtonHeight};
}

bool SamePixel(const DibImage& a, int ax, int ay, const DibImage& b, int bx, int by) {
  const std::uint8_t* pa = a.TopRow(ay) + 3 * ax;
  const std::uint8_t* pb = b.TopRow(by) + 3 * bx;
  return pa[0] == pb[0] && pa[1] == pb[1] && pa[2] == pb[2];
}

bool ShowsPicture(const DibImage& shot, int id, int x, int y, int scale) {
  const DibImagePtr want = LoadResourcePicture(id);
  if (!want || scale < 1 || x < 0 || y < 0 || x + want->Width() * scale > shot.Width() ||
      y + want->Height() * scale > shot.Height())
    return false;
  for (int v = 0; v < want->Height() * scale; ++v)
    for (int u = 0; u < want->Width() * scale; ++u)
      if (!SamePixel(shot, x + u, y + v, *want, u / scale, v / scale)) return false;
  return true;
}

int SkinTop(const DibImage& shot, int scale) {
  const DibImagePtr skin = LoadResourcePicture(kSkinBitmap);
  if (!skin || scale < 1 || shot.Width() < kSkinWidth * scale) return -1;
  // The first rows of the skin, its DISPLAY caption among them, are found nowhere else.
  constexpr int kRows = 12;
  for (int top = 0; top + kRows * scale <= shot.Height(); ++top)
    if (SkinMismatches(shot, {0, top}, scale, 0, kRows, {}) == 0) return top;
  return -1;
}

std::optional<Point> FindSkin(const DibImage& screen) {
  const DibImagePtr skin = LoadResourcePicture(kSkinBitmap);
  if (!skin) return std::nullopt;
  // Candidates by the caption row's first pixels, then the first rows' left part (a window
  // drawn narrower than its skin is still found, so that a test can say so).
  constexpr int kRows = 12, kColumns = 100;
  for (int y = 0; y + kRows <= screen.Height(); ++y)
    for (int x = 0; x + kColumns <= screen.Width(); ++x) {
      bool same = true;
      for (int i = 0; i < 8 && same; ++i) same = SamePixel(screen, x + i, y + 6, *skin, i, 6);
      if (same && SkinMismatches(screen, {x, y}, 1, 0, kRows, {}, kColumns) == 0)
        return Point{x, y};
    }
  return std::nullopt;
}

int SkinMismatches(const DibImage& shot, Point origin, int scale, int skinRow, int rows,
                   const std::vector<Rect>& leftOut, int columns) {
  const DibImagePtr skin = LoadResourcePicture(kSkinBitmap);
  if (!skin || scale < 1 || skinRow + rows > skin->Height()) return -1;
  int bad = 0;
  for (int y = 0; y < rows * scale; ++y)
    for (int x = 0; x < columns * scale; ++x) {
      const int sx = std::min(x / scale, kSkinWidth - 1), sy = y / scale;
      bool skip = false;
      for (const Rect& r : leftOut)
        skip = skip || (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom);
      if (skip) continue;
      const int px = origin.x + x, py = origin.y + y;
      if (px >= shot.Width() || py >= shot.Height() ||
          !SamePixel(shot, px, py, *skin, sx, sy + skinRow))
        ++bad;
    }
  return bad;
}

namespace {
// Calls f(x) for each text pixel of r (skin pixels, scaled from origin).
template <typename F>
void ForTextPixels(const DibImage& shot, Point origin, int scale, const Rect& r, bool white, F f) {
  for (int y = origin.y + r.top * scale; y < origin.y + r.bottom * scale; ++y)
    for (int x = origin.x + r.left * scale; x < origin.x + r.right * scale; ++x) {
      if (x < 0 || y < 0 || x >= shot.Width() || y >= shot.Height()) continue;
      const std::uint8_t* p = shot.TopRow(y) + 3 * x;
      if (white ? p[0] > 200 && p[1] > 200 && p[2] > 200 : p[0] < 80 && p[1] < 80 && p[2] < 80)
        f(x);
    }
}
}  // namespace

int TextPixels(const DibImage& shot, Point origin, int scale, const Rect& r, bool white) {
  int n = 0;
  ForTextPixels(shot, origin, scale, r, white, [&](int) { ++n; });
  return n;
}

int TextWidth(const DibImage& shot, Point origin, int scale, const Rect& r, bool white) {
  int left = shot.Width(), right = -1;
  ForTextPixels(shot, origin, scale, r, white, [&](int x) {
    left = std::min(left, x);
    right = std::max(right, x);
  });
  return right < left ? 0 : right - left + 1;
}

StripPixels NewsStripPixels(const DibImage& shot) {
  StripPixels n;
  for (int y = shot.Height() - 17; y < shot.Height() - 3; ++y)
    for (int x = kSkinWidth - 75; y >= 0 && x < kSkinWidth - 4 && x < shot.Width(); ++x) {
      const std::uint8_t* p = shot.TopRow(y) + 3 * x;  // blue, green, red
      n.white += p[0] > 200 && p[1] > 200 && p[2] > 200;
      n.red += p[2] > 150 && p[1] < 60 && p[0] < 60;
    }
  return n;
}

bool ShowsNewsStrip(const DibImage& shot) {
  const StripPixels n = NewsStripPixels(shot);
  return n.red > 300 && n.white > 20;
}

}  // namespace kelvora::testing
