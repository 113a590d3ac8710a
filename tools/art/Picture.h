#pragma once
// A plain 24-bit picture for the artwork generator, with the few drawing operations the
// artwork needs. Colours are 0xRRGGBB. Nothing is blended: every pixel gets an exact colour.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace art {

using Rgb = std::uint32_t;

inline constexpr Rgb MakeRgb(int r, int g, int b) {
  return (static_cast<Rgb>(r & 255) << 16) | (static_cast<Rgb>(g & 255) << 8) |
         static_cast<Rgb>(b & 255);
}
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kBlack = 0x000000;

// Linear mix of a and b, t in 0..255 (0 = a), rounded to whole channel values.
Rgb Mix(Rgb a, Rgb b, int t);

class Picture {
 public:
  Picture(int width, int height, Rgb fill = kBlack);
  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb Get(int x, int y) const;
  // Outside the picture nothing happens.
  void Set(int x, int y, Rgb colour);
  // Both corners included.
  void FillRect(int left, int top, int right, int bottom, Rgb colour);
  void FrameRect(int left, int top, int right, int bottom, Rgb colour);
  // Rows top..bottom go from colour a to colour b.
  void VerticalGradient(int left, int top, int right, int bottom, Rgb a, Rgb b);
  // Fills the polygon (pixel centres inside, even-odd rule).
  void FillPolygon(const std::vector<std::pair<double, double>>& points, Rgb colour);
  void DrawLine(int x0, int y0, int x1, int y1, Rgb colour);
  // Writes a 24-bit bottom-up BMP; false when the file cannot be written.
  bool SaveBmp(const std::string& path) const;

 private:
  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};

}  // namespace art
