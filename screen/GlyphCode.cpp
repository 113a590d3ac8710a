// Glyph run codes and the overlap score that compares them without expanding pixels.
#include <algorithm>

#include "screen/TextRecog.h"

namespace kelvora {

std::vector<std::int32_t> GlyphCode(const DibImage& glyph, std::uint32_t paper) {
  std::vector<std::int32_t> code;
  const std::int32_t w = glyph.Width(), h = glyph.Height();
  const std::uint8_t pb = static_cast<std::uint8_t>(paper >> 16);
  const std::uint8_t pg = static_cast<std::uint8_t>(paper >> 8);
  const std::uint8_t pr = static_cast<std::uint8_t>(paper);
  const bool rgb = glyph.BitsPerPixel() == 24;
  for (std::int32_t y = 0; rgb && y < h; ++y) {
    const std::uint8_t* row = glyph.TopRow(y);
    std::int32_t run = 0;
    bool runInk = false;
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint8_t* p = row + 3 * x;
      const bool ink = !(p[0] == pb && p[1] == pg && p[2] == pr);
      if (x > 0 && ink != runInk) {
        code.push_back(run);
        run = 0;
      }
      runInk = ink;
      ++run;
    }
    if (run > 0) code.push_back(run);
    code.push_back(0);
  }
  code.push_back(-1);
  return code;
}

namespace {

// Sum of the ink runs (2nd, 4th, ... of every row) of a code; 64 bits, so that no code of a
// glyph table, however malformed, overflows it.
std::int64_t InkOf(const std::int32_t* c) {
  std::int64_t sum = 0;
  std::size_t index = 0;  // run index within the row
  for (; *c >= 0; ++c) {
    if (*c == 0) {
      index = 0;
      continue;
    }
    if (index % 2 == 1) sum += *c;
    ++index;
  }
  return sum;
}

}  // namespace

std::int32_t GlyphScore(const std::int32_t* s, const std::int32_t* t) {
  const std::int64_t inkS = InkOf(s), inkT = InkOf(t);
  std::int64_t overlap = 0;  // at most the smaller ink sum
  // Row by row, while both codes have rows left.
  while (*s > 0 && *t > 0) {
    std::int32_t remS = *s, remT = *t;
    std::size_t iS = 0, iT = 0;  // run indexes within the rows
    while (remS > 0 && remT > 0) {
      const std::int32_t m = std::min(remS, remT);
      if (iS % 2 == 1 && iT % 2 == 1) overlap += m;
      remS -= m;
      remT -= m;
      if (remS == 0) {
        ++s;
        ++iS;
        remS = *s > 0 ? *s : 0;
      }
      if (remT == 0) {
        ++t;
        ++iT;
        remT = *t > 0 ? *t : 0;
      }
    }
    // Skip what is left of the longer row, then the row ends (0).
    while (*s > 0) ++s;
    while (*t > 0) ++t;
    if (*s == 0) ++s;
    if (*t == 0) ++t;
  }
  const std::int64_t d = std::max(inkS, inkT);
  return d == 0 ? 0 : static_cast<std::int32_t>((100 * overlap) / d);
}

char GlyphCharacter(std::int32_t closing) {
  if (closing == -9999) return '0';
  if (closing <= -1 && closing >= -9) return static_cast<char>('0' - closing);
  // Negated in unsigned arithmetic: a malformed table's most negative number has no int
  // negation.
  return static_cast<char>(0u - static_cast<std::uint32_t>(closing));
}

std::int32_t GlyphClosing(char c) {
  if (c == '0') return -9999;
  if (c >= '1' && c <= '9') return -(c - '0');
  return -static_cast<std::int32_t>(static_cast<unsigned char>(c));
}

}  // namespace kelvora
