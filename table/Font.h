#pragma once
// The table's pixel fonts, as patterns ('#' ink, '.' paper) drawn pixel for pixel.
// The rank font prints the card ranks; four number families print the tokens and the score on
// the table and on the game-over screen; a small label font prints everything nobody reads.
// table/Fonts.md tells which glyph appears where.
#include <array>
#include <span>
#include <string_view>

namespace marivo {

enum FontFamily {
  kFontRank,         // card ranks, red or black on white
  kFontScoreEnd,     // the score on the game-over screen (13 rows, light)
  kFontScoreTable,   // the score on the table while FINISH shows (13 rows, bold)
  kFontTokensTable,  // the tokens on the table while FINISH shows (9 rows)
  kFontTokensEnd,    // the tokens on the game-over screen (10 rows)
};

inline constexpr int kMaxGlyphRows = 22;

struct GlyphPattern {
  FontFamily family;
  char ch;
  const char* tag;  // tells the glyphs of one character apart ("" when there is one)
  int rows;
  std::array<const char*, kMaxGlyphRows> pixels;  // rows strings of equal length
  int Columns() const { return static_cast<int>(std::string_view(pixels[0]).size()); }
};

std::span<const GlyphPattern> AllGlyphs();
const GlyphPattern* FindGlyph(FontFamily family, char ch, std::string_view tag);

// The glyphs printed for a card's rank (two for the ten), left to right.
std::array<const GlyphPattern*, 2> RankGlyphs(int rank, int suit);
// The glyph of a digit of a number in a family; place counts from the right (0 = units).
const GlyphPattern* NumberGlyph(FontFamily family, char digit, int place);

// The label font: 5 x 7 patterns for 'A'-'Z', '0'-'9' and a few signs; nullptr for others
// (a space, or anything without a pattern, leaves a gap).
inline constexpr int kLabelWidth = 5;
inline constexpr int kLabelHeight = 7;
const std::array<const char*, kLabelHeight>* LabelGlyph(char c);

}  // namespace marivo
