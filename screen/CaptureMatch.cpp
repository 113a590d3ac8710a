#include "screen/CaptureMatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvora {

namespace {

inline bool Near(std::uint8_t a, std::uint8_t b, int tolerance) {
  return (a > b ? a - b : b - a) <= tolerance;
}

// True when every byte of a[0..n) lies within tolerance of b[0..n). The first pixel is
// tested channel by channel (blue, green, red), as most candidates fail there; the rest of
// the row in 16-byte steps, stopping at the first step that holds a failing channel.
inline bool RowWithin(const std::uint8_t* a, const std::uint8_t* b, std::size_t n,
                      std::uint8_t tolerance) {
  if (!Near(a[0], b[0], tolerance) || !Near(a[1], b[1], tolerance) || !Near(a[2], b[2], tolerance))
    return false;
  std::size_t i = 3;
#ifdef __SSE2__
  const __m128i limit = _mm_set1_epi8(static_cast<char>(tolerance));
  const __m128i zero = _mm_setzero_si128();
  const auto within16 = [&](std::size_t at) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
    const __m128i diff = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
    const __m128i over = _mm_subs_epu8(diff, limit);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(over, zero)) == 0xFFFF;
  };
  if (n >= 16 + 3) {
    for (; i + 16 <= n; i += 16)
      if (!within16(i)) return false;
    // The last bytes as one step that overlaps bytes already found good.
    return i == n || within16(n - 16);
  }
#endif
  for (; i < n; ++i)
    if (!Near(a[i], b[i], tolerance)) return false;
  return true;
}

bool SamePixel(const DibImage& a, std::int32_t ax, std::int32_t arow, const DibImage& b,
               std::int32_t bx, std::int32_t brow) {
  const DibQuad p = a.ReadPixel(ax, a.Height() - 1 - arow);
  const DibQuad q = b.ReadPixel(bx, b.Height() - 1 - brow);
  return p.blue == q.blue && p.green == q.green && p.red == q.red;
}

// Pictures with a palette: exact colours, read pixel by pixel.
bool MatchExactPalette(const DibImage& picture, const DibImage& templ, Point& point) {
  const std::int32_t W = picture.Width(), H = picture.Height();
  const std::int32_t w = templ.Width(), h = templ.Height();
  for (std::int32_t y = 0; y <= H - h; ++y)
    for (std::int32_t x = 0; x <= W - w; ++x) {
      bool match = true;
      for (std::int32_t r = 0; r < h && match; ++r)
        for (std::int32_t c = 0; c < w && match; ++c)
          match = SamePixel(templ, c, r, picture, x + c, y + r);
      if (match) {
        point = Point{x + w / 2, y + h / 2};
        return true;
      }
    }
  return false;
}

// The place of the template whose every pixel lies within tolerance of the picture's, among
// the candidates of one picture row: the template's rows from the top, each compared wide.
inline bool CandidateWithin(const std::uint8_t* templTop, std::ptrdiff_t templStride,
                            const std::uint8_t* at, std::ptrdiff_t pictureStride, std::int32_t h,
                            std::size_t rowBytes, std::uint8_t t) {
  for (std::int32_t r = 0; r < h; ++r)
    if (!RowWithin(templTop - r * templStride, at - r * pictureStride, rowBytes, t)) return false;
  return true;
}

// The geometry of a 24-bit search: rows read directly, row r from the top lying r strides
// below the top row in memory order (the block stores the bottom row first).
struct Search {
  std::int32_t W, H, w, h;
  std::ptrdiff_t pictureStride, templStride;
  const std::uint8_t* pictureTop;
  const std::uint8_t* templTop;
  std::size_t rowBytes;
  std::uint8_t t;

  // region: the part of the picture searched, inside it.
  Search(const DibImage& picture, const Rect& region, const DibImage& templ, std::uint8_t tolerance)
      : W(region.Width()),
        H(region.Height()),
        w(templ.Width()),
        h(templ.Height()),
        pictureStride(picture.BytesPerRow()),
        templStride(templ.BytesPerRow()),
        pictureTop(picture.TopRow(region.top) + static_cast<std::ptrdiff_t>(region.left) * 3),
        templTop(templ.TopRow(0)),
        rowBytes(static_cast<std::size_t>(templ.Width()) * 3),
        t(tolerance) {}

  const std::uint8_t* Candidate(std::int32_t x, std::int32_t y) const {
    return pictureTop - y * pictureStride + static_cast<std::ptrdiff_t>(x) * 3;
  }
  bool Holds(std::int32_t x, std::int32_t y) const {
    return CandidateWithin(templTop, templStride, Candidate(x, y), pictureStride, h, rowBytes, t);
  }
  bool Found(std::int32_t x, std::int32_t y, Point& point) const {
    point = Point{x + w / 2, y + h / 2};
    return true;
  }
};

// The template pixel every candidate is first tested on: of the template's pixels, the one
// whose colour lies farthest from its top-left pixel's (the first such in reading order). The
// corners of a template are often the plain background around its shape, which a screen shows
// in wide areas; a pixel of the shape itself rules out far more places at one look. Any pixel
// gives the same result: a candidate matches only when all of them do.
Point FilterPixel(const Search& s) {
  const std::uint8_t* corner = s.templTop;
  Point best{0, 0};
  int bestDistance = -1;
  for (std::int32_t r = 0; r < s.h; ++r) {
    const std::uint8_t* row = s.templTop - r * s.templStride;
    for (std::int32_t c = 0; c < s.w; ++c) {
      const std::uint8_t* p = row + c * 3;
      int d = 0;
      for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(p[k]) - int(corner[k])));
      if (d > bestDistance) {
        bestDistance = d;
        best = Point{c, r};
      }
    }
  }
  return best;
}

// The whole of a picture as a region.
Rect Whole(const DibImage& picture) {
  return Rect{0, 0, picture.Width(), picture.Height()};
}

// The search of a 24-bit template with the one-pixel test in front of the whole comparison.
bool FastSearch(const Search& s, Point& point) {
  // Candidates are first tested on one template pixel (fx, fy): its three channels against the
  // picture's at (x + fx, y + fy); only those that pass are compared whole, in the same order.
  const Point f = FilterPixel(s);
  const std::uint8_t* fp = s.templTop - f.y * s.templStride + f.x * 3;
  const std::uint8_t fb = fp[0], fg = fp[1], fr = fp[2];
  const std::int32_t lastX = s.W - s.w;
#ifdef __SSE2__
  // Sixteen candidates at a time: 48 bytes hold their filter pixels, blue-green-red 16
  // times, compared with the filter colour repeated in the same phase. A candidate passes
  // when the three bytes of its pixel are all within tolerance. The block lies inside the
  // row, as x + 15 <= W - w gives x + fx + 16 <= W.
  const std::uint8_t pattern[18] = {fb, fg, fr, fb, fg, fr, fb, fg, fr,
                                    fb, fg, fr, fb, fg, fr, fb, fg, fr};
  const __m128i limit = _mm_set1_epi8(static_cast<char>(s.t));
  // The lowest and highest value each byte may have: the pattern minus and plus the
  // tolerance, saturated; a byte passes when it lies between them.
  const auto range = [&](int phase, __m128i& lo, __m128i& hi) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + phase));
    lo = _mm_subs_epu8(p, limit);
    hi = _mm_adds_epu8(p, limit);
  };
  __m128i lo0, hi0, lo1, hi1, lo2, hi2;
  range(0, lo0, hi0);
  range(1, lo1, hi1);
  range(2, lo2, hi2);
  const auto within = [](const std::uint8_t* at, __m128i lo, __m128i hi) -> std::uint64_t {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i clamped = _mm_max_epu8(_mm_min_epu8(v, hi), lo);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(clamped, v)));
  };
  // Bit 3k of a 48-bit mask: the first byte of pixel k.
  constexpr std::uint64_t kPixelStarts = 0x249249249249ull;
#endif
  for (std::int32_t y = 0; y <= s.H - s.h; ++y) {
    // The picture's row under the filter pixel, from the filter pixel of candidate x = 0.
    const std::uint8_t* row = s.Candidate(f.x, y + f.y);
    std::int32_t x = 0;
#ifdef __SSE2__
    for (; x + 15 <= lastX; x += 16) {
      const std::uint8_t* at = row + static_cast<std::ptrdiff_t>(x) * 3;
      const std::uint64_t bytes = within(at, lo0, hi0) | (within(at + 16, lo1, hi1) << 16) |
                                  (within(at + 32, lo2, hi2) << 32);
      std::uint64_t pass = bytes & (bytes >> 1) & (bytes >> 2) & kPixelStarts;
      while (pass) {
        const std::int32_t k = __builtin_ctzll(pass) / 3;
        if (s.Holds(x + k, y)) return s.Found(x + k, y, point);
        pass &= pass - 1;
      }
    }
#endif
    for (; x <= lastX; ++x) {
      const std::uint8_t* at = row + static_cast<std::ptrdiff_t>(x) * 3;
      if (Near(at[0], fb, s.t) && Near(at[1], fg, s.t) && Near(at[2], fr, s.t) && s.Holds(x, y))
        return s.Found(x, y, point);
    }
  }
  return false;
}

}  // namespace

bool MatchTemplatePlain(const DibImage& picture, const DibImage& templ, std::int32_t tolerance,
                        Point& point) {
  if (picture.Empty() || templ.Empty()) return false;
  if (templ.Width() > picture.Width() || templ.Height() > picture.Height()) return false;
  if (picture.BitsPerPixel() != 24 || templ.BitsPerPixel() != 24)
    return MatchExactPalette(picture, templ, point);
  if (tolerance < 0) return false;  // no difference is at most a negative tolerance
  // Pixel by pixel, channel by channel (blue, green, red), nothing skipped or widened.
  const Search s(picture, Whole(picture), templ,
                 static_cast<std::uint8_t>(std::min(tolerance, 255)));
  for (std::int32_t y = 0; y <= s.H - s.h; ++y)
    for (std::int32_t x = 0; x <= s.W - s.w; ++x) {
      bool match = true;
      for (std::int32_t r = 0; r < s.h && match; ++r) {
        const std::uint8_t* t = s.templTop - r * s.templStride;
        const std::uint8_t* p = s.Candidate(x, y) - r * s.pictureStride;
        for (std::size_t i = 0; i < s.rowBytes && match; ++i) match = Near(p[i], t[i], s.t);
      }
      if (match) return s.Found(x, y, point);
    }
  return false;
}

bool MatchTemplateAt(const DibImage& picture, const DibImage& templ, std::int32_t tolerance,
                     Point& point) {
  if (picture.Empty() || templ.Empty()) return false;
  if (templ.Width() > picture.Width() || templ.Height() > picture.Height()) return false;
  if (picture.BitsPerPixel() != 24 || templ.BitsPerPixel() != 24)
    return MatchExactPalette(picture, templ, point);
  if (tolerance < 0) return false;
  return FastSearch(
      Search(picture, Whole(picture), templ, static_cast<std::uint8_t>(std::min(tolerance, 255))),
      point);
}

bool MatchTemplateIn(const DibImage& picture, const Rect& region, const DibImage& templ,
                     std::int32_t tolerance, Point& point) {
  if (picture.Empty() || templ.Empty() || picture.BitsPerPixel() != 24 ||
      templ.BitsPerPixel() != 24)
    return false;
  if (region.left < 0 || region.top < 0 || region.right > picture.Width() ||
      region.bottom > picture.Height() || region.Width() <= 0 || region.Height() <= 0)
    return false;
  if (templ.Width() > region.Width() || templ.Height() > region.Height()) return false;
  if (tolerance < 0) return false;
  return FastSearch(
      Search(picture, region, templ, static_cast<std::uint8_t>(std::min(tolerance, 255))), point);
}

}  // namespace kelvora
