#include "screen/CaptureMatch.h"

#include <algorithm>
#include <cstdint>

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

}  // namespace

bool MatchTemplateAt(const DibImage& picture, const DibImage& templ, std::int32_t tolerance,
                     Point& point) {
  if (picture.Empty() || templ.Empty()) return false;
  const std::int32_t W = picture.Width(), H = picture.Height();
  const std::int32_t w = templ.Width(), h = templ.Height();
  if (w > W || h > H) return false;
  if (picture.BitsPerPixel() != 24 || templ.BitsPerPixel() != 24)
    return MatchExactPalette(picture, templ, point);
  if (tolerance < 0) return false;  // no difference is at most a negative tolerance
  const auto t = static_cast<std::uint8_t>(std::min(tolerance, 255));

  // Rows read directly: row r from the top lies r strides below the top row in memory order
  // (the block stores the bottom row first).
  const std::ptrdiff_t pictureStride = picture.BytesPerRow();
  const std::ptrdiff_t templStride = templ.BytesPerRow();
  const std::uint8_t* const pictureTop = picture.TopRow(0);
  const std::uint8_t* const templTop = templ.TopRow(0);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;

  for (std::int32_t y = 0; y <= H - h; ++y) {
    const std::uint8_t* const candidateRow = pictureTop - y * pictureStride;
    for (std::int32_t x = 0; x <= W - w; ++x) {
      const std::uint8_t* const at = candidateRow + static_cast<std::ptrdiff_t>(x) * 3;
      std::int32_t r = 0;
      while (r < h && RowWithin(templTop - r * templStride, at - r * pictureStride, rowBytes, t))
        ++r;
      if (r == h) {
        point = Point{x + w / 2, y + h / 2};
        return true;
      }
    }
  }
  return false;
}

}  // namespace kelvora
