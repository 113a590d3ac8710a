#include "tools/art/Art.h"
#include "tools/art/MonoFont.h"

namespace art {

namespace {

using Poly = std::vector<std::pair<double, double>>;

// Outlines a polygon with lines between its (rounded) corners.
void Outline(Picture& p, const Poly& poly, Rgb colour) {
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const auto [x0, y0] = poly[i];
    const auto [x1, y1] = poly[(i + 1) % poly.size()];
    p.DrawLine(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
               static_cast<int>(y1), colour);
  }
}

// A cut gem pointing down, drawn into the square of side `size` at (ox, oy); white is left
// untouched, so the gem never contains pure white.
void DrawGem(Picture& p, int ox, int oy, double size) {
  const double s = size / 23.0;
  auto at = [&](double x, double y) { return std::pair<double, double>{ox + x * s, oy + y * s}; };
  const Poly crown = {at(5, 3), at(18, 3), at(22, 8), at(1, 8)};
  const Poly pavilionLeft = {at(1, 8), at(11.5, 8), at(11.5, 21)};
  const Poly pavilionRight = {at(11.5, 8), at(22, 8), at(11.5, 21)};
  const Poly table = {at(8, 3), at(15, 3), at(16.5, 8), at(6.5, 8)};
  p.FillPolygon(crown, MakeRgb(0xF0, 0x40, 0x40));
  p.FillPolygon(table, MakeRgb(0xFF, 0x8C, 0x8C));
  p.FillPolygon(pavilionLeft, MakeRgb(0xD0, 0x12, 0x12));
  p.FillPolygon(pavilionRight, MakeRgb(0x9A, 0x00, 0x00));
  const Poly outline = {at(5, 3), at(18, 3), at(22, 8), at(11.5, 21), at(1, 8)};
  Outline(p, outline, MakeRgb(0x5A, 0x00, 0x00));
}

}  // namespace

Picture MakeMarker() {
  Picture marker(23, 23, kWhite);
  DrawGem(marker, 0, 0, 23);
  return marker;
}

Picture MakePlayIcon() {
  Picture icon(16, 16, kWhite);
  const Poly triangle = {{4, 2}, {4, 14}, {13.5, 8}};
  icon.FillPolygon(triangle, MakeRgb(0xE0, 0x20, 0x20));
  Outline(icon, {{4, 2}, {4, 13}, {13, 8}}, MakeRgb(0x80, 0x00, 0x00));
  return icon;
}

Picture MakeFolderIcon() {
  Picture icon(16, 16, kWhite);
  const Rgb edge = MakeRgb(0x8A, 0x66, 0x00);
  // Back of the folder with its tab.
  icon.FillRect(1, 3, 6, 4, MakeRgb(0xD8, 0xA8, 0x00));
  icon.FillRect(1, 4, 13, 13, MakeRgb(0xD8, 0xA8, 0x00));
  icon.FrameRect(1, 3, 6, 4, edge);
  icon.FrameRect(1, 4, 13, 13, edge);
  // The open front flap.
  const Poly flap = {{4, 7}, {16, 7}, {13, 14}, {1, 14}};
  icon.FillPolygon(flap, MakeRgb(0xFF, 0xDC, 0x40));
  Outline(icon, {{4, 7}, {15, 7}, {13, 13}, {1, 13}}, edge);
  return icon;
}

Picture MakeProgramIcon() {
  Picture icon(32, 32, kWhite);
  // A playing card with a gem on it, on a blue tile.
  icon.FillRect(1, 1, 30, 30, MakeRgb(0x24, 0x3A, 0x66));
  icon.FrameRect(1, 1, 30, 30, MakeRgb(0x10, 0x1C, 0x38));
  icon.FillRect(7, 3, 24, 28, MakeRgb(0xFF, 0xF8, 0xE8));
  icon.FrameRect(7, 3, 24, 28, MakeRgb(0x40, 0x30, 0x20));
  const MonoFont font(kSansBold, 9);
  font.Draw(icon, 9, 11, "K", MakeRgb(0xC0, 0x10, 0x10));
  DrawGem(icon, 9, 11, 14);
  return icon;
}

}  // namespace art
