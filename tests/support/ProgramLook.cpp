#include "tests/support/ProgramLook.h"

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

bool ShowsPicture(const DibImage& shot, int id, int x, int y) {
  const DibImagePtr want = LoadResourcePicture(id);
  if (!want || x < 0 || y < 0 || x + want->Width() > shot.Width() ||
      y + want->Height() > shot.Height())
    return false;
  for (int v = 0; v < want->Height(); ++v)
    for (int u = 0; u < want->Width(); ++u)
      if (!SamePixel(shot, x + u, y + v, *want, u, v)) return false;
  return true;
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
