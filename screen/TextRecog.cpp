// TextRecog: cutting a line of text into glyphs and recognising each against a glyph set.
#include "screen/TextRecog.h"

#include "screen/Capture.h"

namespace kelvora {

namespace {

// Reads a line of text by reducing the captured rectangle to two colours, cutting it where columns
// hold no ink, and comparing each piece's run code with one set of the glyph table. ReadText
// drives this: CutGlyphs finds the pieces by alternating FindGlyphStart and FindGlyphEnd, and
// RecogniseGlyph names each, giving '.' when no code scores well enough. Init must choose the
// window and glyph set first. Pictures must have 24 bits per pixel, stored blue, green, red, while
// ink values hold red in the lowest byte.
bool ColumnHasInk(const DibImage& picture, std::int32_t x, std::uint32_t ink) {
  const std::uint8_t b = static_cast<std::uint8_t>(ink >> 16);
  const std::uint8_t g = static_cast<std::uint8_t>(ink >> 8);
  const std::uint8_t r = static_cast<std::uint8_t>(ink);
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* p = picture.TopRow(y) + 3 * x;
    if (p[0] == b && p[1] == g && p[2] == r) return true;
  }
  return false;
}

}  // namespace

TextRecog::TextRecog() : table_(BuiltInGlyphTable()) {}

void TextRecog::Init(WindowId window, std::int32_t glyphSetId) {
  window_ = window;
  setId_ = glyphSetId;
}

std::int32_t TextRecog::FindGlyphStart(const DibImage& picture, std::int32_t start,
                                       std::uint32_t ink) {
  if (picture.BitsPerPixel() != 24) return -1;
  bool paperPassed = false;
  for (std::int32_t x = std::max(start, 0); x < picture.Width(); ++x) {
    const bool hasInk = ColumnHasInk(picture, x, ink);
    if (!paperPassed) {
      // Ink at the start column belongs to a glyph already cut off, so it is skipped until a paper
      // column is seen. With ink in columns 0, 1 and 4 of five, a search from 0 returns 3.
      paperPassed = !hasInk;
      continue;
    }
    if (hasInk) return x - 1;
  }
  return -1;
}

std::int32_t TextRecog::FindGlyphEnd(const DibImage& picture, std::int32_t start,
                                     std::uint32_t ink) {
  if (picture.BitsPerPixel() != 24) return -1;
  for (std::int32_t x = std::max(start, 0); x < picture.Width(); ++x) {
    if (!ColumnHasInk(picture, x, ink)) return x;
  }
  // A glyph that touches the right edge has no closing paper column; CutGlyphs then stops and
  // leaves it out.
  return -1;
}

std::vector<DibImagePtr> TextRecog::CutGlyphs(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                              std::int32_t y2, std::uint32_t ink,
                                              std::uint32_t paper, std::int32_t tolerance) const {
  std::vector<DibImagePtr> glyphs;
  DibImagePtr binary;
  {
    DibImagePtr crop = CropCapture(window_, x1, y1, x2, y2);
    if (!crop || crop->Empty()) return glyphs;
    BinariseBitmap(crop.get(), ink, paper, binary, tolerance);
  }
  if (!binary || binary->Empty() || binary->BitsPerPixel() != 24) return glyphs;
  const std::int32_t hc = binary->Height();
  std::int32_t a = 0;
  for (;;) {
    const std::int32_t b = FindGlyphStart(*binary, a, ink);
    if (b == -1) break;
    // Column b is paper, so the search for the end must begin one further, at the first ink
    // column.
    const std::int32_t f = FindGlyphEnd(*binary, b + 1, ink);
    if (f == -1) break;
    Point top, bottom;
    // Ink confined to the last row has no vertical extent: such a glyph is passed over.
    // The picture holds exactly ink and paper: colours compare exactly.
    if (FindColourPixel(binary.get(), ink, top, b, 0, f, hc - 1, false, 0) &&
        FindColourPixel(binary.get(), ink, bottom, b, 0, f, hc - 1, true, 0)) {
      DibImagePtr glyph = CropBitmap(binary.get(), b, top.y, f, bottom.y);
      if (glyph) glyphs.push_back(std::move(glyph));
    }
    // The closing paper column also serves as the next glyph's leading one, so a single column
    // between glyphs is enough to part them.
    a = f;
  }
  return glyphs;
}

std::string TextRecog::ReadText(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                std::uint32_t ink, std::uint32_t paper, bool learning,
                                std::int32_t tolerance) {
  std::string text;
  for (const DibImagePtr& glyph : CutGlyphs(x1, y1, x2, y2, ink, paper, tolerance)) {
    const char c = RecogniseGlyph(*glyph, paper, learning);
    // The '.' still goes into the text, which keeps one character per glyph.
    if (c == '.' && learning) LearnGlyph(*glyph, paper, LearnPrefix());
    text.push_back(c);
  }
  return text;
}

char TextRecog::RecogniseGlyph(const DibImage& glyph, std::uint32_t paper, bool learning) const {
  if (glyph.BitsPerPixel() != 24) return '.';
  const std::vector<std::int32_t> code = GlyphCode(glyph, paper);
  // Find the set: id, threshold, 0, codes ..., 2000.
  std::size_t i = 0;
  const std::size_t n = table_.size();
  // Skips whole sets until the id matches: past the end mark, the next number is again an id.
  while (i + 2 < n && table_[i] != setId_) {
    while (i < n && table_[i] != kGlyphSetEnd) ++i;
    ++i;
  }
  if (i + 2 >= n) return '.';
  // Learning accepts only a full score, so a glyph that merely resembles a known one comes back as
  // '.' and is learned.
  const std::int32_t threshold = learning ? 100 : table_[i + 1];
  std::int32_t best = 0;
  char result = '.';
  for (std::size_t p = i + 3; p < n && table_[p] != kGlyphSetEnd;) {
    // A code runs up to its negative closing number, which both ends the comparison and names the
    // character.
    std::size_t end = p;
    while (end < n && table_[end] >= 0) ++end;
    if (end >= n) break;
    const std::int32_t score = GlyphScore(code.data(), table_.data() + p);
    // On equal scores the earlier code in the table wins, and a score of 0 never does.
    if (score >= threshold && score > best) {
      best = score;
      result = GlyphCharacter(table_[end]);
    }
    p = end + 1;
  }
  return result;
}

// Characters other than digits are skipped, and a minus counts only in first place: "1,250" gives
// 1250, "-12" gives -12, and text without digits gives 0. The sum is unsigned, so too long a
// number wraps around instead of being undefined.
std::int32_t TextRecog::ParseNumber(const std::string& text) {
  std::uint32_t value = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') value = value * 10u + static_cast<std::uint32_t>(c - '0');
  }
  if (!text.empty() && text[0] == '-') value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace kelvora
