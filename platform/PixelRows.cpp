#include "platform/PixelRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KELVORA_X86 1
#endif

namespace kelvora {

namespace {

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

}  // namespace

// Byte by byte, or by byte shuffles where the processor has them (eight pixels a step with
// AVX2, four with SSSE3).
void PackBgrxRow(const std::uint8_t* row, int width, std::uint8_t* out) {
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

}  // namespace kelvora
