// Cards, suit marks and number boxes.
#include <string>

#include "table/RenderParts.h"

namespace marivo {
namespace {

constexpr const char* kSuitMarks[4][7] = {
    {"...#...", "..###..", ".#####.", "#######", "#######", "...#...", "..###.."},  // spades
    {".##.##.", "#######", "#######", "#######", ".#####.", "..###..", "...#..."},  // hearts
    {"...#...", "..###..", ".#####.", "#######", ".#####.", "..###..", "...#..."},  // diamonds
    {"..###..", "..###..", "##.#.##", "#######", "##.#.##", "...#...", "..###.."},  // clubs
};

constexpr Colour kCardEdge{150, 150, 156};

}  // namespace

void DrawSuit(Painter& p, int x, int y, int suit) {
  if (suit < 0 || suit > 3) return;
  const Colour ink = (suit == 1 || suit == 2) ? palette::kRankRed : palette::kBlack;
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 7; ++c) {
      if (kSuitMarks[suit][r][c] == '#') p.Pixel(x + c, y + r, ink);
    }
  }
}

void DrawCard(Painter& p, int px, int py, const CardFace& card, bool fullFace) {
  if (card.rank < 2 || card.rank > 14 || card.suit < 0 || card.suit > 3) return;
  const int l = px - 2, t = py - 4, r = l + 39, b = t + 55;
  p.Fill(l, t, r, b, palette::kWhite);
  p.Frame(l, t, r, b, kCardEdge);
  // Rounded corners show the cloth below.
  p.Pixel(l, t, palette::kFeltDark);
  p.Pixel(r, t, palette::kFeltDark);
  p.Pixel(l, b, palette::kFeltDark);
  p.Pixel(r, b, palette::kFeltDark);
  const Colour ink = card.Red() ? palette::kRankRed : palette::kBlack;
  const auto glyphs = RankGlyphs(card.rank, card.suit);
  // The rank stands two pixels in from the place's left edge (one for the two-glyph ten),
  // two below its top, so paper surrounds it inside the place.
  int x = px + (glyphs[1] != nullptr ? 1 : 2);
  for (const GlyphPattern* g : glyphs) {
    if (g == nullptr) continue;
    p.Glyph(x, py + 2, *g, ink);
    x += g->Columns() + 1;
  }
  DrawSuit(p, px + 3, py + 30, card.suit);
  if (fullFace) {
    // A big mark, each pixel of the small one as a 2 x 2 block.
    const Colour big = ink;
    for (int rr = 0; rr < 7; ++rr) {
      for (int cc = 0; cc < 7; ++cc) {
        if (kSuitMarks[card.suit][rr][cc] == '#') {
          p.Fill(l + 20 + 2 * cc, t + 36 + 2 * rr, l + 21 + 2 * cc, t + 37 + 2 * rr, big);
        }
      }
    }
  }
}

void DrawNumberBox(Painter& p, int l, int t, int r, int b, int value, FontFamily family, Colour ink,
                   Colour paper, Colour frame) {
  p.Fill(l - 3, t - 3, r + 3, b + 3, frame);
  p.Fill(l - 1, t - 1, r + 1, b + 1, paper);
  if (value < 0) value = 0;
  const std::string digits = std::to_string(value);
  const int rows = (family == kFontTokensTable) ? 9 : (family == kFontTokensEnd ? 10 : 13);
  // Digits centred vertically, never in the box's last row, paper on the left.
  const int y = t + (b - t + 1 - rows) / 2;
  p.Number(l + 3, y, digits, family, ink);
}

}  // namespace marivo
