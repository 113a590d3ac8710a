#include "platform/x11/X11Pixels.h"

#include <bit>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KELVORA_X86 1
#endif

namespace kelvora::x11 {

namespace {

struct Channel {
  unsigned long mask = 0;
  int shift = 0;
  unsigned long max = 0;  // mask >> shift

  explicit Channel(unsigned long m) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  std::uint8_t Value(unsigned long pixel) const {
    if (!max) return 0;
    const unsigned long v = (pixel & mask) >> shift;
    return max == 255 ? static_cast<std::uint8_t>(v)
                      : static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

#ifdef KELVORA_X86
// Four pixels a step, 16 bytes in, 12 out; each store writes 16 bytes, so a step runs only
// while six pixels remain (the four bytes past the twelve lie inside the row and are written
// again by the next step or the tail). The pixels done.
__attribute__((target("ssse3"))) int PackBgrxShuffle(const std::uint8_t* row, int width,
                                                     std::uint8_t* out) {
  const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int x = 0;
  for (; x + 6 <= width; x += 4, row += 16, out += 12) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, order));
  }
  return x;
}

// Eight pixels a step, 32 bytes in, 24 out: the same shuffle in both halves, then the six
// filled quarters of the two halves moved together. Each store writes 32 bytes, so a step runs
// only while eleven pixels remain.
__attribute__((target("avx2"))) int PackBgrxShuffleWide(const std::uint8_t* row, int width,
                                                        std::uint8_t* out) {
  const __m256i order = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                         1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i together = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  int x = 0;
  for (; x + 11 <= width; x += 8, row += 32, out += 24) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, order), together));
  }
  return x;
}
#endif

unsigned long ReadPixel(const std::uint8_t* p, int bytes, bool msbFirst) {
  unsigned long v = 0;
  if (msbFirst) {
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  } else {
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}

// The usual layout of depth 24 (32-bit pixels, blue in the first byte) into blue, green,
// red: byte by byte, or by byte shuffles where the processor has them (eight pixels a step with
// AVX2, four with SSSE3).
void PackBgrx(const std::uint8_t* row, int width, std::uint8_t* out) {
  int x = 0;
#ifdef KELVORA_X86
  static const bool wide = __builtin_cpu_supports("avx2");
  static const bool shuffle = __builtin_cpu_supports("ssse3");
  if (wide) x = PackBgrxShuffleWide(row, width, out);
  if (shuffle) {
    const int more = PackBgrxShuffle(row + std::size_t(x) * 4, width - x, out + std::size_t(x) * 3);
    x += more;
  }
#endif
  row += std::size_t(x) * 4;
  out += std::size_t(x) * 3;
  for (; x < width; ++x, row += 4, out += 3) {
    out[0] = row[0];
    out[1] = row[1];
    out[2] = row[2];
  }
}

}  // namespace

void ConvertRow(const XImage& image, int y, int width, std::uint8_t* out) {
  const auto* row =
      reinterpret_cast<const std::uint8_t*>(image.data) + std::size_t(y) * image.bytes_per_line;
  const bool msbFirst = image.byte_order == MSBFirst;
  // The usual layout of depth 24: 32-bit pixels, blue in the lowest byte.
  if (image.bits_per_pixel == 32 && !msbFirst && image.red_mask == 0xFF0000 &&
      image.green_mask == 0xFF00 && image.blue_mask == 0xFF) {
    PackBgrx(row, width, out);
    return;
  }
  const int bytes = image.bits_per_pixel / 8;
  if (bytes < 1 || bytes > 4 || image.bits_per_pixel % 8) {
    // Bitmaps below 8 bits a pixel are no TrueColor layout; leave the row black.
    for (int x = 0; x < width * 3; ++x) out[x] = 0;
    return;
  }
  const Channel red(image.red_mask), green(image.green_mask), blue(image.blue_mask);
  for (int x = 0; x < width; ++x, row += bytes, out += 3) {
    const unsigned long pixel = ReadPixel(row, bytes, msbFirst);
    out[0] = blue.Value(pixel);
    out[1] = green.Value(pixel);
    out[2] = red.Value(pixel);
  }
}

}  // namespace kelvora::x11
