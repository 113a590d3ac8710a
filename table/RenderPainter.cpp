/*
 * Sets single pixels on a canvas and builds rectangles, frames, glyphs, labels and numbers out of
 * them. All drawing ends in Pixel, which does the clipping, so callers pass coordinates unchecked.
 * Nothing is blended: a later call replaces what an earlier one left, and the order of calls
 * decides what lies on top.
 */
#include "table/RenderPainter.h"

#include <string>

#include "table/Layout.h"

namespace marivo {

Painter::Painter(kelvora::DibImage& canvas, int ax, int ay)
    : canvas_(canvas), ax_(ax), ay_(ay), width_(canvas.Width()), height_(canvas.Height()) {}

void Painter::Pixel(int x, int y, Colour c) {
  // This test holds drawing inside the game area even on a larger canvas; the one after the shift
  // by (ax_, ay_) holds it inside the canvas.
  if (x < 0 || y < 0 || x >= kAreaWidth || y >= kAreaHeight) return;
  const int cx = ax_ + x, cy = ay_ + y;
  if (cx < 0 || cy < 0 || cx >= width_ || cy >= height_) return;
  std::uint8_t* row = canvas_.TopRow(cy);
  if (row == nullptr) return;
  std::uint8_t* p = row + 3 * cx;
  p[0] = c.b;
  p[1] = c.g;
  p[2] = c.r;
}

void Painter::Fill(int left, int top, int right, int bottom, Colour c) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) Pixel(x, y, c);
  }
}

void Painter::Frame(int left, int top, int right, int bottom, Colour c) {
  Fill(left, top, right, top, c);
  Fill(left, bottom, right, bottom, c);
  Fill(left, top, left, bottom, c);
  Fill(right, top, right, bottom, c);
}

void Painter::Glyph(int x, int y, const GlyphPattern& glyph, Colour ink) {
  for (int r = 0; r < glyph.rows; ++r) {
    const char* row = glyph.pixels[static_cast<std::size_t>(r)];
    for (int c = 0; row[c] != '\0'; ++c) {
      if (row[c] == '#') Pixel(x + c, y + r, ink);
    }
  }
}

int Painter::TextWidth(std::string_view text, int scale) {
  if (text.empty()) return 0;
  // The last letter has no gap after it: PLAY at scale 1 is 4 * 6 - 1 = 23 pixels wide.
  return static_cast<int>(text.size()) * (kLabelWidth + 1) * scale - scale;
}

int Painter::Text(int x, int y, std::string_view text, Colour ink, int scale) {
  int cx = x;
  for (char ch : text) {
    if (const auto* rows = LabelGlyph(ch)) {
      for (int r = 0; r < kLabelHeight; ++r) {
        for (int c = 0; c < kLabelWidth; ++c) {
          if ((*rows)[static_cast<std::size_t>(r)][c] == '#') {
            Fill(cx + c * scale, y + r * scale, cx + c * scale + scale - 1,
                 y + r * scale + scale - 1, ink);
          }
        }
      }
    }
    // A character without a glyph still advances, so it leaves a blank as wide as a letter and
    // TextWidth stays right.
    cx += (kLabelWidth + 1) * scale;
  }
  return TextWidth(text, scale);
}

void Painter::OutlinedText(int x, int y, std::string_view text, Colour ink, Colour outline,
                           int scale) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dy != 0) Text(x + dx, y + dy, text, outline, scale);
    }
  }
  // The ink comes last because the eight shifted copies also cover pixels of the letters.
  Text(x, y, text, ink, scale);
}

namespace {
// Glyphs of a family share their bottom row.
int FamilyRows(FontFamily family) {
  switch (family) {
    case kFontScoreEnd:
    case kFontScoreTable:
      return 13;
    case kFontTokensTable:
      return 9;
    case kFontTokensEnd:
      return 10;
    default:
      return 19;
  }
}
}  // namespace

int Painter::NumberWidth(std::string_view digits, FontFamily family) {
  int w = 0;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    const GlyphPattern* g = NumberGlyph(family, digits[static_cast<std::size_t>(i)], n - 1 - i);
    if (g == nullptr) continue;
    w += g->Columns() + 1;
  }
  return w > 0 ? w - 1 : 0;
}

int Painter::Number(int x, int y, std::string_view digits, FontFamily family, Colour ink) {
  int cx = x;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    const GlyphPattern* g = NumberGlyph(family, digits[static_cast<std::size_t>(i)], n - 1 - i);
    if (g == nullptr) continue;
    // A 9-row glyph in a 10-row family starts at y + 1, so the bottoms line up.
    Glyph(cx, y + FamilyRows(family) - g->rows, *g, ink);
    cx += g->Columns() + 1;
  }
  return cx > x ? cx - x - 1 : 0;
}

}  // namespace marivo
