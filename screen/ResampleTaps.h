#pragma once
// Along one axis of a page drawn at a device scale: the window pixels and weights each natural
// pixel is resampled from. The resampler and the grid search of the scaled anchor search share
// them, so that both give a natural pixel the same value to the bit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvora {

// Window pixels per natural pixel and axis that undo smoothing.
inline constexpr int kResampleTaps = 5;
using TapWeights = std::array<float, kResampleTaps>;

// For each natural pixel from..to: the first window pixel it reads (pixelated: the one under its
// centre) and, smoothed, the weights of that pixel and the next kResampleTaps - 1.
struct AxisTaps {
  std::vector<std::int32_t> first;
  std::vector<TapWeights> weights;
};

// Natural pixel n covers window [base + n scale, base + (n + 1) scale) along the axis.
AxisTaps MakeAxisTaps(std::int32_t from, std::int32_t to, double scale, double base, bool smoothed);

// One window row (24-bit, blue first) resampled across to `count` natural columns: column n
// sums the pixels at byte offsets cols[n * kResampleTaps + k] of src, weighted weights[n][k],
// into dst[3 n .. 3 n + 2] (blue, green, red, unrounded). The plain loop; ResampleAcross gives
// the same bits.
inline void ResampleAcrossPlain(const std::uint8_t* src, const TapWeights* weights,
                                const std::int32_t* cols, std::size_t count, float* dst) {
  for (std::size_t n = 0; n < count; ++n) {
    const TapWeights& wt = weights[n];
    const std::int32_t* c = cols + n * kResampleTaps;
    float b = 0, g = 0, red = 0;
    for (std::size_t k = 0; k < kResampleTaps; ++k) {
      const std::uint8_t* p = src + c[k];
      b += wt[k] * p[0];
      g += wt[k] * p[1];
      red += wt[k] * p[2];
    }
    dst[3 * n] = b;
    dst[3 * n + 1] = g;
    dst[3 * n + 2] = red;
  }
}

inline void ResampleAcross(const std::uint8_t* src, const TapWeights* weights,
                           const std::int32_t* cols, std::size_t count, float* dst) {
#ifdef __SSE2__
  // A natural pixel's three channels side by side in one vector, each summed in the plain
  // loop's order (so to the same bits); the fourth lane is left over.
  const __m128i zero = _mm_setzero_si128();
  for (std::size_t n = 0; n < count; ++n) {
    const TapWeights& wt = weights[n];
    const std::int32_t* c = cols + n * kResampleTaps;
    __m128 sum = _mm_setzero_ps();
    for (std::size_t k = 0; k < kResampleTaps; ++k) {
      const std::uint8_t* p = src + c[k];
      __m128i v = _mm_cvtsi32_si128(p[0] | (p[1] << 8) | (p[2] << 16));
      v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, zero), zero);
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(wt[k]), _mm_cvtepi32_ps(v)));
    }
    alignas(16) float out[4];
    _mm_store_ps(out, sum);
    dst[3 * n] = out[0];
    dst[3 * n + 1] = out[1];
    dst[3 * n + 2] = out[2];
  }
#else
  ResampleAcrossPlain(src, weights, cols, count, dst);
#endif
}

// A resampled value as a byte: rounded half away from zero, then clamped.
inline std::uint8_t ResampledByte(float v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(static_cast<double>(v) + 0.5);
}

// Rows resampled across (kResampleTaps of them, `stride` floats apart from across) resampled
// down with weights wt into count bytes of dst (ResampledByte of each sum). The plain loop;
// ResampleDown gives the same bytes.
inline void ResampleDownPlain(const float* across, std::size_t stride, const TapWeights& wt,
                              std::size_t count, std::uint8_t* dst) {
  for (std::size_t i = 0; i < count; ++i) {
    float v = 0;
    for (std::size_t k = 0; k < kResampleTaps; ++k) v += wt[k] * across[k * stride + i];
    dst[i] = ResampledByte(v);
  }
}

inline void ResampleDown(const float* across, std::size_t stride, const TapWeights& wt,
                         std::size_t count, std::uint8_t* dst) {
  std::size_t i = 0;
#ifdef __SSE2__
  // Four values at a time, each summed in the plain loop's order; rounded as ResampledByte
  // does, in double (v + 0.5 in float rounds below 0.5 up).
  const __m128d half = _mm_set1_pd(0.5), lo = _mm_setzero_pd(), hi = _mm_set1_pd(255);
  const auto round = [&](__m128d d) {
    return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_add_pd(d, half), lo), hi));
  };
  for (; i + 4 <= count; i += 4) {
    __m128 sum = _mm_setzero_ps();
    for (std::size_t k = 0; k < kResampleTaps; ++k)
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(wt[k]), _mm_loadu_ps(across + k * stride + i)));
    const __m128i both =
        _mm_unpacklo_epi64(round(_mm_cvtps_pd(sum)), round(_mm_cvtps_pd(_mm_movehl_ps(sum, sum))));
    const int four = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(both, both), both));
    std::memcpy(dst + i, &four, 4);
  }
#endif
  ResampleDownPlain(across + i, stride, wt, count - i, dst + i);
}

}  // namespace kelvora
