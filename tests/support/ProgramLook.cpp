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

}  // namespace kelvora::testing
