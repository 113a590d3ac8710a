// The mapping between a scaled page's natural pixels and the window's, and the resampling of
// the window's pixels to the natural size.
#include "screen/PageScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace kelvora {

namespace {

constexpr int kTaps = 5;  // window pixels per natural pixel and axis that undo smoothing

std::int32_t Floor(double v) {
  return static_cast<std::int32_t>(std::floor(v));
}
std::int32_t Ceil(double v) {
  return static_cast<std::int32_t>(std::ceil(v));
}

// The weight of natural pixel m in window pixel x of a smoothed page (bilinear between the
// natural pixels around the window pixel's centre), natural pixel n's centre at window
// position xc = base + (n + 0.5) scale - 0.5 and x - xc = d.
double BilinearWeight(double d, std::int32_t mMinusN, double scale) {
  const double u = d / scale;  // the window pixel's natural position, relative to n
  const double i = std::floor(u);
  const double f = u - i;
  if (mMinusN == static_cast<std::int32_t>(i)) return 1 - f;
  if (mMinusN == static_cast<std::int32_t>(i) + 1) return f;
  return 0;
}

// Solves a x = b (n x n, small) by elimination with pivoting; false when singular.
template <std::size_t N>
bool Solve(std::array<std::array<double, N + 1>, N>& m, std::array<double, N>& x) {
  for (std::size_t c = 0; c < N; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < N; ++r)
      if (std::abs(m[r][c]) > std::abs(m[p][c])) p = r;
    std::swap(m[c], m[p]);
    if (std::abs(m[c][c]) < 1e-12) return false;
    for (std::size_t r = 0; r < N; ++r) {
      if (r == c) continue;
      const double f = m[r][c] / m[c][c];
      for (std::size_t k = c; k <= N; ++k) m[r][k] -= f * m[c][k];
    }
  }
  for (std::size_t i = 0; i < N; ++i) x[i] = m[i][N] / m[i][i];
  return true;
}

using Weights = std::array<float, kTaps>;

// The weights of window pixels round(xc) - 2 .. round(xc) + 2 that give back natural pixel n
// of a smoothed page, with phase = xc - round(xc): the least-squares inverse of the bilinear
// filter over those pixels (a scale above 1 draws each natural pixel on more than one window
// pixel, so a few of them determine it).
Weights SmoothedWeights(double scale, double phase) {
  static std::map<std::pair<std::int64_t, std::int64_t>, Weights> cache;
  const auto key = std::pair{std::llround(scale * 4096), std::llround(phase * 4096)};
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  // Natural pixels the taps reach, relative to n.
  const std::int32_t reach = static_cast<std::int32_t>(std::ceil(kTaps / scale)) + 2;
  std::array<std::array<double, kTaps + 1>, kTaps> normal{};
  for (std::int32_t m = -reach; m <= reach; ++m) {
    std::array<double, kTaps> row;
    for (int k = 0; k < kTaps; ++k)
      row[static_cast<std::size_t>(k)] = BilinearWeight(k - kTaps / 2 - phase, m, scale);
    for (std::size_t i = 0; i < kTaps; ++i) {
      for (std::size_t j = 0; j < kTaps; ++j) normal[i][j] += row[i] * row[j];
      if (m == 0) normal[i][kTaps] += row[i];
    }
  }
  for (std::size_t i = 0; i < kTaps; ++i) normal[i][i] += 1e-6;  // keeps it well posed
  std::array<double, kTaps> x{};
  Weights w{};
  if (Solve<kTaps>(normal, x)) {
    for (std::size_t i = 0; i < kTaps; ++i) w[i] = static_cast<float>(x[i]);
  } else {
    w[kTaps / 2] = 1;
  }
  cache.emplace(key, w);
  return w;
}

// Along one axis: for each natural pixel from..to, the first window pixel it reads and the
// weights of that pixel and the next ones.
struct AxisTaps {
  int count = 1;
  std::vector<std::int32_t> first;
  std::vector<Weights> weights;
};

AxisTaps MakeAxisTaps(std::int32_t from, std::int32_t to, double scale, double base,
                      bool smoothed) {
  AxisTaps a;
  a.count = smoothed ? kTaps : 1;
  for (std::int32_t n = from; n <= to; ++n) {
    if (!smoothed) {
      // The window pixel under the natural pixel's centre.
      a.first.push_back(Floor(base + (n + 0.5) * scale));
      a.weights.push_back(Weights{1});
      continue;
    }
    const double xc = base + (n + 0.5) * scale - 0.5;
    const double centre = std::round(xc);
    a.first.push_back(static_cast<std::int32_t>(centre) - kTaps / 2);
    a.weights.push_back(SmoothedWeights(scale, xc - centre));
  }
  return a;
}

}  // namespace

Rect PageScale::CentresIn(const Rect& r) const {
  return {Ceil(baseX + r.left * scale - 0.5), Ceil(baseY + r.top * scale - 0.5),
          Ceil(baseX + (r.right + 1) * scale - 0.5) - 1,
          Ceil(baseY + (r.bottom + 1) * scale - 0.5) - 1};
}

Rect PageScale::Covering(const Rect& r) const {
  return {Floor(baseX + r.left * scale), Floor(baseY + r.top * scale),
          Ceil(baseX + (r.right + 1) * scale) - 1, Ceil(baseY + (r.bottom + 1) * scale) - 1};
}

Point PageScale::NaturalEnd(Point windowEnd) const {
  return {Floor((windowEnd.x + 1 - baseX) / scale) - 1,
          Floor((windowEnd.y + 1 - baseY) / scale) - 1};
}

void ResampleToNatural(const DibImage& scaled, Point scaledOrigin, const PageScale& page,
                       const Rect& natural, DibImagePtr& out) {
  const std::int32_t w = natural.right - natural.left + 1, h = natural.bottom - natural.top + 1;
  if (w <= 0 || h <= 0) return;
  FitPicture(out, w, h);  // false only when it had to make a new picture
  if (!out) return;
  if (scaled.Empty() || scaled.BitsPerPixel() != 24) {
    ClearPicture(*out);
    return;
  }
  const AxisTaps xs =
      MakeAxisTaps(natural.left, natural.right, page.scale, page.baseX, page.smoothed);
  const AxisTaps ys =
      MakeAxisTaps(natural.top, natural.bottom, page.scale, page.baseY, page.smoothed);
  const std::int32_t sw = scaled.Width(), sh = scaled.Height();
  // The scaled rows the natural rows read, relative to the picture, clamped to it.
  const std::int32_t rowFrom = ys.first.front() - scaledOrigin.y;
  const std::int32_t rowTo = ys.first.back() + ys.count - 1 - scaledOrigin.y;
  const std::int32_t rows = rowTo - rowFrom + 1;
  // First pass: each of those rows resampled across to the natural columns.
  std::vector<float> across(static_cast<std::size_t>(rows) * static_cast<std::size_t>(w) * 3);
  std::vector<std::int32_t> col(static_cast<std::size_t>(w) * static_cast<std::size_t>(xs.count));
  for (std::int32_t n = 0; n < w; ++n)
    for (int k = 0; k < xs.count; ++k)
      col[static_cast<std::size_t>(n * xs.count + k)] =
          3 * std::clamp(xs.first[static_cast<std::size_t>(n)] + k - scaledOrigin.x, 0, sw - 1);
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::uint8_t* src = scaled.TopRow(std::clamp(rowFrom + r, 0, sh - 1));
    float* dst = &across[static_cast<std::size_t>(r) * static_cast<std::size_t>(w) * 3];
    for (std::int32_t n = 0; n < w; ++n) {
      const Weights& wt = xs.weights[static_cast<std::size_t>(n)];
      const std::int32_t* c = &col[static_cast<std::size_t>(n * xs.count)];
      float b = 0, g = 0, red = 0;
      for (int k = 0; k < xs.count; ++k) {
        const std::uint8_t* p = src + c[k];
        b += wt[static_cast<std::size_t>(k)] * p[0];
        g += wt[static_cast<std::size_t>(k)] * p[1];
        red += wt[static_cast<std::size_t>(k)] * p[2];
      }
      dst[3 * n] = b;
      dst[3 * n + 1] = g;
      dst[3 * n + 2] = red;
    }
  }
  // Second pass: down the columns.
  const std::size_t stride = static_cast<std::size_t>(w) * 3;
  for (std::int32_t m = 0; m < h; ++m) {
    const Weights& wt = ys.weights[static_cast<std::size_t>(m)];
    const std::int32_t first = ys.first[static_cast<std::size_t>(m)] - scaledOrigin.y - rowFrom;
    std::uint8_t* dst = out->TopRow(m);
    for (std::size_t i = 0; i < stride; ++i) {
      float v = 0;
      for (int k = 0; k < ys.count; ++k)
        v += wt[static_cast<std::size_t>(k)] *
             across[static_cast<std::size_t>(first + k) * stride + i];
      dst[i] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
  }
}

}  // namespace kelvora
