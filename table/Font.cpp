// Which glyph prints what: rank glyphs by suit, number glyphs by place.
#include "table/Font.h"

namespace marivo {

const GlyphPattern* FindGlyph(FontFamily family, char ch, std::string_view tag) {
  for (const GlyphPattern& g : AllGlyphs()) {
    if (g.family == family && g.ch == ch && (tag.empty() || tag == g.tag)) return &g;
  }
  return nullptr;
}

std::array<const GlyphPattern*, 2> RankGlyphs(int rank, int suit) {
  const bool red = suit == 1 || suit == 2;
  const char* colourTag = red ? "r" : "b";
  switch (rank) {
    case 10:
      return {FindGlyph(kFontRank, 'T', "1"), FindGlyph(kFontRank, 'T', "0")};
    case 11: {
      // Three jacks: spades, the red suits, clubs.
      const char* tag = red ? "r" : (suit == 0 ? "s" : "c");
      return {FindGlyph(kFontRank, 'J', tag), nullptr};
    }
    case 12:
      return {FindGlyph(kFontRank, 'Q', colourTag), nullptr};
    case 13:
      return {FindGlyph(kFontRank, 'K', colourTag), nullptr};
    case 14:
      return {FindGlyph(kFontRank, 'A', ""), nullptr};
    case 2:
    case 3:
    case 4:
      return {FindGlyph(kFontRank, static_cast<char>('0' + rank), colourTag), nullptr};
    default:
      if (rank >= 5 && rank <= 9) {
        return {FindGlyph(kFontRank, static_cast<char>('0' + rank), ""), nullptr};
      }
      return {nullptr, nullptr};
  }
}

const GlyphPattern* NumberGlyph(FontFamily family, char digit, int place) {
  if (place < 0) place = 0;
  const char* tag = "";
  switch (family) {
    case kFontScoreTable:
      if (digit == '5') tag = place == 0 ? "n" : "w";
      if (digit == '1') tag = place % 3 == 0 ? "a" : (place % 3 == 1 ? "b" : "c");
      break;
    case kFontTokensTable:
      if (digit == '6') tag = place % 2 == 0 ? "a" : "b";
      if (digit == '4') tag = place % 2 == 0 ? "w" : "n";
      break;
    case kFontTokensEnd:
      if (digit == '1' || digit == '9') tag = place % 2 == 0 ? "a" : "b";
      break;
    default:
      break;
  }
  return FindGlyph(family, digit, tag);
}

}  // namespace marivo
