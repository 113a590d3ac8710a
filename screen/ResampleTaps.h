#pragma once
// Along one axis of a page drawn at a device scale: the window pixels and weights each natural
// pixel is resampled from. The resampler and the grid search of the scaled anchor search share
// them, so that both give a natural pixel the same value to the bit.
#include <array>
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

// A resampled value as a byte: rounded half away from zero, then clamped.
inline std::uint8_t ResampledByte(float v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(static_cast<double>(v) + 0.5);
}

}  // namespace kelvora
