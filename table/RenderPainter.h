#pragma once
// Pixel drawing for the renderer: exact colours, no blending, coordinates relative to the game
// area; whatever falls outside the canvas or the game area is clipped.
#include <cstdint>
#include <string_view>

#include "image/DibImage.h"
#include "table/Font.h"

namespace marivo {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  constexpr bool operator==(const Colour&) const = default;
};

class Painter {
 public:
  Painter(kelvora::DibImage& canvas, int ax, int ay);

  void Pixel(int x, int y, Colour c);
  // Both corners included.
  void Fill(int left, int top, int right, int bottom, Colour c);
  void Frame(int left, int top, int right, int bottom, Colour c);
  // A pattern's '#' pixels in ink, from its top-left corner; '.' pixels are left alone.
  void Glyph(int x, int y, const GlyphPattern& glyph, Colour ink);
  // Label text in the 5 x 7 font, one paper column between letters, scale >= 1 (blocks).
  // Returns the width drawn.
  int Text(int x, int y, std::string_view text, Colour ink, int scale = 1);
  static int TextWidth(std::string_view text, int scale = 1);
  // Label text with a one-pixel outline around every ink pixel.
  void OutlinedText(int x, int y, std::string_view text, Colour ink, Colour outline, int scale = 1);
  // A digit string in a number family, first glyph's left ink column at x, top at y; one
  // paper column between glyphs. Returns the width of the ink run.
  int Number(int x, int y, std::string_view digits, FontFamily family, Colour ink);
  static int NumberWidth(std::string_view digits, FontFamily family);

 private:
  kelvora::DibImage& canvas_;
  int ax_, ay_;
  int width_, height_;
};

}  // namespace marivo
