#pragma once
// Along one axis of a page drawn at a device scale: the window pixels and weights each natural
// pixel is resampled from. The resampler and the grid search of the scaled anchor search share
// them, so that both give a natural pixel the same value to the bit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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
// into dst[3 n .. 3 n + 2] (blue, green, red, unrounded).
inline void ResampleAcross(const std::uint8_t* src, const TapWeights* weights,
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

// A resampled value as a byte: rounded half away from zero, then clamped.
inline std::uint8_t ResampledByte(float v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(static_cast<double>(v) + 0.5);
}

}  // namespace kelvora
